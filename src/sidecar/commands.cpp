#include "sidecar/commands.h"

namespace sidecar {

// Placeholders until the RPC bridge lands: a clear refusal, never a pretended success.

asio::awaitable<shell::Result<shell::Json>> sidecar_rpc(shell::App&, std::shared_ptr<SidecarState>,
                                                        std::string, shell::Json) {
    co_return shell::make_error("sidecar_rpc is not built yet");
}

asio::awaitable<shell::Result<shell::Json>> sidecar_stop(std::shared_ptr<SidecarState>) {
    co_return shell::make_error("sidecar_stop is not built yet");
}

asio::awaitable<shell::Result<shell::Json>> sidecar_restart(shell::App&, std::shared_ptr<SidecarState>) {
    co_return shell::make_error("sidecar_restart is not built yet");
}

} // namespace sidecar
