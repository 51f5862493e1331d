#include "sidecar/watchdog.h"

namespace sidecar {

// The watcher's body comes with the RPC bridge; until then a launched child is simply not watched.
void spawn_sidecar_watchdog(shell::App&, std::shared_ptr<ChildSlot>, int, std::optional<std::string>) {}

} // namespace sidecar
