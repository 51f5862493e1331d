#pragma once

// The setup hook: runs once on the UI thread after the main window exists, before any page call. It builds
// and registers SidecarState (external mode when TAVRELIN_SOCKET is set, else local mode with a launch),
// registers the deep-link latch and listens for opened deep links.

#include "shell/app.h"
#include "sidecar/launch.h"
#include "sidecar/sidecar_state.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace host {

// The environment variables the hook reads, each present only when set and valid text.
struct SetupInputs {
    std::optional<std::string> socket;   // TAVRELIN_SOCKET
    std::optional<std::string> token;    // TAVRELIN_TOKEN (external mode only)
    std::optional<std::string> username; // USERNAME (local mode only)
    static SetupInputs from_environment();
};

// Starts one sidecar on `socket_path` with `token`; the real one is sidecar::launch_sidecar on the app.
using SidecarLauncher = std::function<shell::Result<sidecar::LaunchedSidecar>(const std::string& socket_path,
                                                                              const std::string& token)>;

// Builds the record; in local mode launches the sidecar (printing a failure on stderr) and starts its
// watcher. Never fails.
std::shared_ptr<sidecar::SidecarState> build_sidecar_state(shell::App& app, const SetupInputs& inputs,
                                                           const SidecarLauncher& launch);

shell::Result<void> setup_app(shell::App& app);

} // namespace host
