#include "sidecar/sidecar_services.h"

namespace sidecar {

SidecarServices sidecar_services(shell::App& app) {
    SidecarServices services;
    services.executor = app.runtime().executor();
    services.blocking = &app.runtime().blocking_pool();
    // The App outlives its runtime's tasks, which are the only users of these functions.
    shell::App* application = &app;
    services.emit = [application](std::string_view event, shell::Json payload) {
        // A failure to emit is the page's loss only; the watcher and the reader go on.
        try {
            application->emit(event, std::move(payload));
        } catch (const std::exception&) {
        }
    };
    services.find_state = [application] { return application->try_state<SidecarState>(); };
    services.launch = [application](const std::string& socket_path, const std::string& token) {
        return launch_sidecar(*application, socket_path, token);
    };
    services.clock = rpc::system_clock();
    return services;
}

rpc::EventSink forward_sidecar_event(const SidecarServices& services) {
    return std::make_shared<const std::function<void(shell::Json)>>(
        [emit = services.emit](shell::Json event) { emit("sidecar-event", std::move(event)); });
}

} // namespace sidecar
