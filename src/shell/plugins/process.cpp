#include "shell/plugins/process.h"

#include "shell/app.h"

namespace shell::plugins {

Result<void> ProcessPlugin::initialize(App&, const Json& settings) {
    m_settings = settings;
    return ok();
}

bool ProcessPlugin::handle(App& app, const std::string& command, PageCall& call) {
    if (command != "restart")
        return false;
    call.responder.resolve(nullptr);
    app.request_restart();
    return true;
}

} // namespace shell::plugins
