#include "shell/plugins/single_instance.h"

#include "shell/app.h"

namespace shell::plugins {

Result<void> SingleInstancePlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool SingleInstancePlugin::handle(App&, const std::string&, PageCall&) { return false; }

} // namespace shell::plugins
