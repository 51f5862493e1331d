#pragma once

// What the sidecar commands and the exit watcher need of the application, gathered in one copyable value
// so that tests can run them with their own clock, launcher and event recorder. Built once per command or
// watcher on any thread; the functions inside are thread-safe.

#include "rpc/clock.h"
#include "rpc/rpc_client.h"
#include "shell/app.h"
#include "base/json.h"
#include "base/result.h"
#include "sidecar/launch.h"
#include "sidecar/sidecar_state.h"

#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sidecar {

struct SidecarServices {
    // The runtime's io executor, where the tasks run and the pipe lives.
    asio::any_io_executor executor;
    // Where blocking work runs (launch, stop, the child slot held across a launch).
    asio::thread_pool* blocking = nullptr;
    // Sends an event to every page, releasing `ticket` once the pages have it; failures are the
    // framework's business.
    std::function<void(std::string_view event, shell::JsonValue payload, rpc::DeliveryTicket ticket)> emit;
    // The registered SidecarState, or nothing before set-up registered it.
    std::function<std::shared_ptr<SidecarState>()> find_state;
    // Starts one sidecar (blocking).
    std::function<shell::Result<LaunchedSidecar>(const std::string& socket_path, const std::string& token)>
        launch;
    std::shared_ptr<rpc::Clock> clock;
};

// The application's own runtime, events, managed state, launcher and the real clocks.
SidecarServices sidecar_services(shell::App& app);

// The event sink of a connection: every notification payload goes to the page as "sidecar-event".
rpc::EventSink forward_sidecar_event(const SidecarServices& services);

} // namespace sidecar
