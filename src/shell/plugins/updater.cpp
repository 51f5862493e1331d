#include "shell/plugins/updater.h"

#include "shell/app.h"

namespace shell::plugins {

Result<void> UpdaterPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool UpdaterPlugin::handle(App&, const std::string&, PageCall&) { return false; }

} // namespace shell::plugins
