#include "shell/plugins/dialog.h"

#include "shell/app.h"

namespace shell::plugins {

Result<void> DialogPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool DialogPlugin::handle(App&, const std::string&, PageCall&) { return false; }

} // namespace shell::plugins
