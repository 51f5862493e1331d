#pragma once

// The exit watcher: one detached task per launched sidecar on the framework's runtime, which notices the
// child's own end, reports it to the page and relaunches it within the restart budget.

#include "shell/app.h"
#include "sidecar/sidecar_state.h"

#include <memory>
#include <optional>
#include <string>

namespace sidecar {

// Starts the watcher for the child `pid` in `slot` and returns at once; nothing waits for it.
void spawn_sidecar_watchdog(shell::App& app, std::shared_ptr<ChildSlot> slot, int pid,
                            std::optional<std::string> host_log_path);

} // namespace sidecar
