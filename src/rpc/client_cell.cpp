#include "rpc/client_cell.h"

namespace rpc {

asio::awaitable<ClientCell::Locked> ClientCell::lock() {
    auto guard = co_await m_mutex.lock();
    co_return Locked(this, std::move(guard));
}

asio::awaitable<shell::Result<shell::JsonValue>> call_and_invalidate(ClientCell& cell, RpcClient client,
                                                                     std::string method, shell::Json params) {
    auto outcome = co_await client.request(method, params);
    if (auto* value = std::get_if<shell::JsonValue>(&outcome))
        co_return std::move(*value);
    auto& error = std::get<RpcError>(outcome);
    if (!error.remote) {
        // A newer client (after a restart) may be cached by now; only this dead one is forgotten.
        auto locked = co_await cell.lock();
        if (locked.client() && locked.client()->same_client(client))
            locked.client().reset();
    }
    co_return shell::make_error(std::move(error.message));
}

} // namespace rpc
