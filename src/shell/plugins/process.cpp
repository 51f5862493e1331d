#include "shell/plugins/process.h"

#include "shell/app.h"
#include "shell/plugins/single_instance.h"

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

void ProcessPlugin::on_exit(App& app) {
    // Whatever order the plugins were registered in, the socket is gone before the new instance starts.
    if (app.restart_requested())
        if (auto* single_instance = app.plugin<SingleInstancePlugin>())
            single_instance->release();
}

} // namespace shell::plugins
