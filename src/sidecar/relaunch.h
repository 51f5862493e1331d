#pragma once

// Replacing the child in the slot with a fresh launch, shared by sidecar_restart and the exit watcher's
// automatic relaunch. The slot stays locked from taking the old child out until the new one is in, so the
// whole sequence runs as one job on the blocking pool; the caller holds the client lock around it.

#include "sidecar/sidecar_services.h"
#include "sidecar/sidecar_state.h"

#include <asio.hpp>
#include <memory>
#include <optional>
#include <string>

namespace sidecar {

enum class ReplaceOutcome {
    Replaced,     // the new child is in the slot
    NotOurs,      // the sidecar was started outside the app; nothing changed
    Superseded,   // the slot no longer holds the watched child; nothing changed
    LaunchFailed, // the old child is gone and the slot stays empty
    Closed,       // the application is exiting: nothing was launched
};

struct Replacement {
    ReplaceOutcome outcome = ReplaceOutcome::Replaced;
    int pid = -1;                             // of the new child
    std::optional<std::string> host_log_path; // of the new launch
    std::string error;                        // of a failed launch
};

// With `watched_pid`, replaces only while the slot still holds that child (the watcher's case); without
// it, replaces whatever is there, when the app launched the sidecar (sidecar_restart's case).
asio::awaitable<Replacement> replace_child(SidecarServices services, std::shared_ptr<SidecarState> state,
                                           std::string token, std::optional<int> watched_pid);

// Where blocking jobs run when the caller has no application at hand.
asio::thread_pool& fallback_blocking_pool();

} // namespace sidecar
