#include "rpc/client_cell.h"

namespace rpc {

// Holds no client yet; the RPC client adds the lock and the cached connection here.
struct ClientCell::Impl {};

ClientCell::ClientCell() : impl(std::make_unique<Impl>()) {}
ClientCell::~ClientCell() = default;

} // namespace rpc
