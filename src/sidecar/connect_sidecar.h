#pragma once

// Making the one connection to the runtime: open the socket with retries, check who serves it, send
// ipc.hello with the token. Runs inside sidecar_rpc while that call holds the client lock.

#include "rpc/pipe_server_check.h"
#include "rpc/rpc_client.h"
#include "base/result.h"
#include "sidecar/sidecar_services.h"
#include "sidecar/sidecar_state.h"

#include <asio.hpp>
#include <chrono>

namespace sidecar {

inline constexpr std::chrono::milliseconds kConnectBudget{30000};
inline constexpr std::chrono::milliseconds kBusyWindow{5000};
inline constexpr std::chrono::milliseconds kBusyPause{50};
inline constexpr std::chrono::milliseconds kAttemptPause{100};
// The least time an ipc.hello gets, so that an attempt begun just before the deadline can still succeed.
inline constexpr std::chrono::milliseconds kHelloFloor{1000};

// A verified, greeted client whose reader already runs, or the text the page receives (with the log hint
// or the child's fate appended).
asio::awaitable<shell::Result<rpc::RpcClient>>
connect_sidecar(SidecarServices services, std::shared_ptr<SidecarState> state, rpc::PipeServerCheck check);

} // namespace sidecar
