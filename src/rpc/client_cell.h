#pragma once

// The cached pipe connection of SidecarState: an asynchronous lock over an optional RpcClient. The RPC
// client code owns what is inside; the sidecar state only creates the empty cell and shares it. Shared by
// every task that talks to the sidecar; the lock inside serialises connect, stop and restart.

#include <memory>

namespace rpc {

struct ClientCell {
    ClientCell();
    ~ClientCell();
    ClientCell(const ClientCell&) = delete;
    ClientCell& operator=(const ClientCell&) = delete;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace rpc
