#pragma once

// Starting one sidecar: Node.js from the resources folder running the runtime script, its output captured
// in a log file rotated at every launch, its environment telling it which socket to serve. Blocking (file
// work and the orphan wait); never touches SidecarState, the caller stores the result.

#include "platform/process.h"
#include "shell/app.h"
#include "base/result.h"
#include "sidecar/reap.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace sidecar {

struct LaunchedSidecar {
    platform::ChildProcess child;
    // Display text of the capture file's path.
    std::string host_log_path;
};

// Everything a launch reads from the application, resolved by the caller.
struct LaunchEnvironment {
    shell::Result<std::filesystem::path> resource_dir; // the resources folder itself
    shell::Result<std::filesystem::path> data_dir;
    shell::Result<std::filesystem::path> log_dir;
    std::string app_version;
    std::map<std::string, std::string> host_environment;
    // Reads the host-environment file afresh and sets or removes its two variables.
    std::function<void(std::map<std::string, std::string>&)> apply_host_env;
    std::chrono::milliseconds orphan_exit_wait = kOrphanExitWait;
};

// What the host adds to the runtime's environment at each launch (the switches of its host-environment
// file), handed in by the host as a record managed by the App: this layer never reads the host's files.
struct HostEnvironmentSwitches {
    std::function<void(std::map<std::string, std::string>&)> apply;
};

// The application's folders, version, this process's environment and the host's switches, when the host
// has handed them in.
LaunchEnvironment launch_environment(const shell::App& app);

shell::Result<LaunchedSidecar> launch_sidecar(const LaunchEnvironment& environment,
                                              const std::string& socket_path, const std::string& token);
shell::Result<LaunchedSidecar> launch_sidecar(shell::App& app, const std::string& socket_path,
                                              const std::string& token);

// The two files under the resources folder.
std::filesystem::path bundled_node(const std::filesystem::path& resources);
std::filesystem::path bundled_script(const std::filesystem::path& resources);

} // namespace sidecar
