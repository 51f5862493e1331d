#include "shell/plugins/deep_link.h"

#include "shell/app.h"

namespace shell::plugins {

Result<void> DeepLinkPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool DeepLinkPlugin::handle(App&, const std::string&, PageCall&) { return false; }

} // namespace shell::plugins
