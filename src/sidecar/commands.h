#pragma once

// The three sidecar commands of the page. Each runs as its own task on the framework's runtime; the
// dispatcher reads the page arguments and answers the page with the outcome (null on success).

#include "shell/app.h"
#include "base/json.h"
#include "base/result.h"
#include "sidecar/sidecar_services.h"
#include "sidecar/sidecar_state.h"

#include <asio.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace sidecar {

// What sidecar_restart answers once the application has begun to exit (the exit stopped the child).
inline constexpr std::string_view kExitingText =
    "the sidecar was stopped but could not be restarted: the application is exiting";

// The result is the runtime's own text where the page is its only reader (see rpc::interpret_line).
asio::awaitable<shell::Result<shell::JsonValue>> sidecar_rpc(shell::App& app, std::shared_ptr<SidecarState> state,
                                                             std::string method, shell::Json params);
asio::awaitable<shell::Result<shell::Json>> sidecar_stop(std::shared_ptr<SidecarState> state);
asio::awaitable<shell::Result<shell::Json>> sidecar_restart(shell::App& app,
                                                            std::shared_ptr<SidecarState> state);

// The same commands over explicit services (the App forms above use the application's own).
asio::awaitable<shell::Result<shell::JsonValue>> sidecar_rpc(SidecarServices services,
                                                             std::shared_ptr<SidecarState> state,
                                                             std::string method, shell::Json params);
asio::awaitable<shell::Result<shell::Json>> sidecar_stop(SidecarServices services,
                                                         std::shared_ptr<SidecarState> state);
asio::awaitable<shell::Result<shell::Json>> sidecar_restart(SidecarServices services,
                                                            std::shared_ptr<SidecarState> state);

} // namespace sidecar
