#pragma once

// The cached pipe connection of SidecarState: an asynchronous lock over an optional RpcClient. Shared by
// every task that talks to the sidecar; the lock is held across a whole connect, stop, restart or
// automatic relaunch, so those never overlap. Lock it before the child slot, never after.

#include "rpc/async_mutex.h"
#include "rpc/rpc_client.h"
#include "base/result.h"

#include <asio.hpp>
#include <optional>

namespace rpc {

class ClientCell {
public:
    // Access to the cached client while the lock is held; releases it when destroyed.
    class Locked {
    public:
        std::optional<RpcClient>& client() { return m_cell->m_client; }
        void unlock() { m_guard.unlock(); }

    private:
        friend class ClientCell;
        Locked(ClientCell* cell, AsyncMutex::Guard guard) : m_cell(cell), m_guard(std::move(guard)) {}
        ClientCell* m_cell;
        AsyncMutex::Guard m_guard;
    };

    ClientCell() = default;
    ClientCell(const ClientCell&) = delete;
    ClientCell& operator=(const ClientCell&) = delete;

    asio::awaitable<Locked> lock();

private:
    AsyncMutex m_mutex;
    std::optional<RpcClient> m_client; // under m_mutex
};

// Runs one request for the page. A transport failure drops the cached client when it is still this one,
// so the next call reconnects; a failure reply keeps it. The error is the text the page receives.
// The result is the reply's own text where its envelope routed it (see interpret_line).
asio::awaitable<shell::Result<shell::JsonValue>> call_and_invalidate(ClientCell& cell, RpcClient client,
                                                                     std::string method, shell::Json params);

} // namespace rpc
