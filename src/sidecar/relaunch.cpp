/*
 * Replaces the process in the child slot as one blocking job: it first checks whether the swap is
 * allowed, then kills and reaps the old child, launches the new one and stores it. A refused call
 * leaves the slot as it was, while a failed launch leaves it empty.
 */
#include "sidecar/relaunch.h"

#include "shell/runtime.h"

namespace sidecar {
namespace {

// The slot must end the job unlocked and consistent whatever the launcher does.
shell::Result<LaunchedSidecar> launch_guarded(const SidecarServices& services, const std::string& socket_path,
                                              const std::string& token) {
    try {
        return services.launch(socket_path, token);
    } catch (const std::exception& e) {
        return shell::make_error(e.what());
    }
}

} // namespace

asio::awaitable<Replacement> replace_child(SidecarServices services, std::shared_ptr<SidecarState> state,
                                           std::string token, std::optional<int> watched_pid) {
    // Capturing by reference works because the coroutine's frame holds these parameters until the
    // awaited job has finished.
    auto job = [&services, &state, &token, watched_pid]() -> Replacement {
        ChildSlot& slot = *state->child;
        std::lock_guard lock(slot.mutex);
        if (watched_pid) {
            if (!slot.child || slot.child->pid() != *watched_pid)
                return {ReplaceOutcome::Superseded};
        } else if (!state->spawned_by_app) {
            return {ReplaceOutcome::NotOurs};
        }
        if (slot.closed)
            return {ReplaceOutcome::Closed};
        if (auto old = std::move(slot.child)) {
            // A moved-from optional still counts as engaged, so without the reset a failed launch
            // would leave a hollow child in the slot.
            slot.child.reset();
            (void)old->kill();
            (void)old->wait();
        }
        auto launched = launch_guarded(services, state->socket_path, token);
        if (!launched)
            return {ReplaceOutcome::LaunchFailed, -1, std::nullopt, launched.error()};
        // The pid is read before the next line moves the child away.
        Replacement replacement{ReplaceOutcome::Replaced, launched->child.pid(), launched->host_log_path, {}};
        slot.child = std::move(launched->child);
        return replacement;
    };
    auto& pool = services.blocking ? *services.blocking : fallback_blocking_pool();
    co_return co_await shell::run_blocking(pool, services.executor, job);
}

asio::thread_pool& fallback_blocking_pool() {
    static asio::thread_pool pool(1);
    return pool;
}

} // namespace sidecar
