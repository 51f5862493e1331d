/*
 * Decides whether the host uses a sidecar that is already running or launches its own, and records
 * the outcome in one shared SidecarState. The environment is read into SetupInputs first, and a
 * given socket ends the work early with nothing launched. Otherwise a socket path and a token are
 * prepared, the launcher is called, and a watchdog is started for the child. A failed launch is
 * kept as text in the state, so setup still succeeds and the app comes up.
 */
#include "host/setup_app.h"

#include "host/deep_links.h"
#include "host/host_env.h"
#include "platform/runtime_dir.h"
#include "rpc/client_cell.h"
#include "sidecar/watchdog.h"

#include <chrono>
#include <cstdio>
#include <sys/un.h>

namespace host {
namespace {

using sidecar::SidecarState;

// The socket path of local mode, refused when no safe runtime folder exists or the path cannot be bound.
shell::Result<std::string>
local_socket_path(const shell::App& app, const std::optional<std::string>& username, std::string& display) {
    const std::string& identifier = app.context().config.identifier;
    auto runtime = platform::user_runtime_dir();
    // Without a runtime folder there is no full path, so display gets the bare component and the
    // state still has a name to show beside the error.
    if (!runtime) {
        display = sidecar::sidecar_pipe_component(identifier, username);
        return std::move(runtime).take_error();
    }
    display = sidecar::sidecar_pipe_name(identifier, username, *runtime);
    // One byte is kept for the terminating NUL: with the 108-byte sun_path of Linux, a path of 107
    // bytes passes and one of 108 is refused.
    constexpr std::size_t kMaxPath = sizeof(sockaddr_un::sun_path) - 1;
    if (display.size() > kMaxPath)
        return shell::make_error("the sidecar socket path is too long for a Unix socket (" +
                                 std::to_string(display.size()) + " bytes, at most " +
                                 std::to_string(kMaxPath) + "): " + display);
    return display;
}

std::optional<std::string> own_log_path(const shell::App& app) {
    auto data = app.app_data_dir();
    if (!data)
        return std::nullopt;
    return (sidecar::strip_verbatim_prefix(*data) / "logs" / "sidecar.log").string();
}

} // namespace

SetupInputs SetupInputs::from_environment() {
    return SetupInputs{sidecar::env_text("TAVRELIN_SOCKET"), sidecar::env_text("TAVRELIN_TOKEN"),
                       sidecar::env_text("USERNAME")};
}

std::shared_ptr<SidecarState> build_sidecar_state(shell::App& app, const SetupInputs& inputs,
                                                  const SidecarLauncher& launch) {
    // on_run_event dereferences child without a null check, so the shared parts are created before
    // the external-mode return below.
    auto state = std::make_shared<SidecarState>();
    state->client = std::make_shared<rpc::ClientCell>();
    state->child = std::make_shared<sidecar::ChildSlot>();
    state->restart_budget = std::make_shared<sidecar::RestartBudget>();

    if (inputs.socket) {
        // Someone else started the sidecar and serves this socket; nothing is launched.
        state->socket_path = *inputs.socket;
        state->token = inputs.token;
        state->spawned_by_app = false;
        return state;
    }

    state->spawned_by_app = true;
    std::string socket_path;
    auto socket = local_socket_path(app, inputs.username, socket_path);
    // Stored before the result is looked at, so a refused path is recorded too.
    state->socket_path = socket_path;
    auto token = sidecar::new_transport_token();
    if (token)
        state->token = *token;

    // The launcher runs only when both the path and the token exist; if both failed, the socket
    // error is the one reported.
    shell::Result<sidecar::LaunchedSidecar> launched = !socket  ? std::move(socket).take_error()
                                                       : !token ? std::move(token).take_error()
                                                                : launch(*socket, *token);
    if (launched) {
        state->host_log_path = launched->host_log_path;
        state->restart_budget->last_start = std::chrono::system_clock::now();
        state->restart_budget->attempt = 0;
        state->child->child = std::move(launched->child);
    } else {
        std::fprintf(stderr, "tavrelin: spawn sidecar failed: %s\n", launched.error().c_str());
        std::fflush(stderr);
        state->spawn_error = launched.error();
    }

    // The pid is read from the slot, so this must follow the move of the child into it.
    if (auto pid = sidecar::child_pid(*state->child))
        sidecar::spawn_sidecar_watchdog(app, state->child, *pid, state->host_log_path);
    state->sidecar_log_path = own_log_path(app);
    return state;
}

shell::Result<void> setup_app(shell::App& app) {
    // Every launch reads the host-environment file afresh; the App outlives the launches.
    const shell::App* source = &app;
    app.manage(std::make_shared<sidecar::HostEnvironmentSwitches>(
        [source](std::map<std::string, std::string>& env) { apply_host_env(load_host_env(*source), env); }));
    // The launcher is called, if at all, before build_sidecar_state returns, so capturing app by
    // reference is enough.
    auto state = build_sidecar_state(app, SetupInputs::from_environment(),
                                     [&app](const std::string& socket_path, const std::string& token) {
                                         return sidecar::launch_sidecar(app, socket_path, token);
                                     });
    app.manage(std::move(state));
    app.manage(std::make_shared<DeepLinkLatch>());
    shell::App* handle = &app;
    app.listen("deep-link://new-url",
               [handle](const shell::Json& payload) { on_skills_install_link(*handle, payload); });
    return shell::ok();
}

} // namespace host
