#include "sidecar/sidecar_services.h"

namespace sidecar {

SidecarServices sidecar_services(shell::App& app) {
    SidecarServices services;
    services.executor = app.runtime().executor();
    services.blocking = &app.runtime().blocking_pool();
    // The App outlives its runtime's tasks, which are the only users of these functions.
    shell::App* application = &app;
    services.emit = [application](std::string_view event, shell::JsonValue payload,
                                  rpc::DeliveryTicket ticket) {
        // A failure to emit is the page's loss only; the watcher and the reader go on.
        try {
            application->emit(event, std::move(payload), std::move(ticket));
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
    return std::make_shared<const rpc::EventSinkFunction>(
        [emit = services.emit](shell::JsonValue event, rpc::DeliveryTicket ticket) {
            emit("sidecar-event", std::move(event), std::move(ticket));
        });
}

} // namespace sidecar
