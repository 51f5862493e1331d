#pragma once

// The exit watcher: one detached task per launched sidecar on the framework's runtime, which notices the
// child's own end, reports it to the page and relaunches it within the restart budget. A child that the
// host stops or replaces leaves the slot first, so its watcher ends without a word.

#include "shell/app.h"
#include "sidecar/sidecar_services.h"
#include "sidecar/sidecar_state.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sidecar {

inline constexpr std::chrono::milliseconds kWatchInterval{1000};
inline constexpr std::chrono::seconds kEarlyExitWindow{300};

// Starts the watcher for the child `pid` in `slot` and returns at once; nothing waits for it.
void spawn_sidecar_watchdog(shell::App& app, std::shared_ptr<ChildSlot> slot, int pid,
                            std::optional<std::string> host_log_path);
void spawn_sidecar_watchdog(const SidecarServices& services, std::shared_ptr<ChildSlot> slot, int pid,
                            std::optional<std::string> host_log_path);

// The count of consecutive early exits after one more exit at `now`: one more than before when the last
// launch was less than 300 s earlier, else 1 (also when the clock went back before it).
std::uint32_t count_exit(std::optional<std::chrono::system_clock::time_point> last_start,
                         std::uint32_t attempt, std::chrono::system_clock::time_point now);

// The pause before relaunching after the `attempt`-th early exit in a row; nothing when none is left.
std::optional<std::chrono::milliseconds> relaunch_delay(std::uint32_t attempt);

} // namespace sidecar
