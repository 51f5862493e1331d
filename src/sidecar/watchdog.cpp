#include "sidecar/watchdog.h"

#include "rpc/client_cell.h"
#include "sidecar/relaunch.h"

#include <cstdio>

namespace sidecar {
namespace {

using shell::Json;

enum class Poll { Running, Ended, NotOurs };

// One look at the slot, without waiting on the child or on the slot: a restart or relaunch holds the slot
// across its launch (seconds, with an orphan to wait for), and this runs on an io thread.
Poll poll_child(ChildSlot& slot, int pid, std::string& status) {
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (!lock)
        return Poll::Running; // asked again at the next poll, like a failed question
    if (!slot.child || slot.child->pid() != pid)
        return Poll::NotOurs;
    auto exit = slot.child->try_exit_status();
    // A failed question counts as still running.
    if (!exit || !*exit)
        return Poll::Running;
    status = exit_status_text(**exit);
    return Poll::Ended;
}

asio::awaitable<void> watch_child(SidecarServices services, std::shared_ptr<ChildSlot> slot, int pid,
                                  std::optional<std::string> host_log_path) {
    std::string status;
    for (;;) {
        auto seen = poll_child(*slot, pid, status);
        if (seen == Poll::NotOurs)
            co_return;
        if (seen == Poll::Ended)
            break;
        co_await services.clock->sleep_for(kWatchInterval);
    }

    services.emit("sidecar-exited",
                  Json{{"status", status}, {"logPath", host_log_path ? Json(*host_log_path) : Json()}},
                  nullptr);

    auto state = services.find_state ? services.find_state() : nullptr;
    if (!state)
        co_return;

    std::uint32_t attempt;
    {
        std::lock_guard lock(state->restart_budget->mutex);
        auto& budget = *state->restart_budget;
        budget.attempt = count_exit(budget.last_start, budget.attempt, services.clock->wall_now());
        attempt = budget.attempt;
    }
    auto delay = relaunch_delay(attempt);
    if (!delay)
        co_return; // budget spent: the ended child stays in the slot
    co_await services.clock->sleep_for(*delay);

    auto locked = co_await state->client->lock();
    auto replaced = co_await replace_child(services, state, state->token.value_or(""), pid);
    if (replaced.outcome == ReplaceOutcome::Superseded || replaced.outcome == ReplaceOutcome::Closed)
        co_return; // stopped, restarted or the application exiting during the delay
    if (replaced.outcome != ReplaceOutcome::Replaced) {
        std::fprintf(stderr, "tavrelin: sidecar auto-restart failed: %s\n", replaced.error.c_str());
        std::fflush(stderr);
        co_return;
    }
    {
        std::lock_guard lock(state->restart_budget->mutex);
        state->restart_budget->last_start = services.clock->wall_now();
    }
    spawn_sidecar_watchdog(services, slot, replaced.pid, replaced.host_log_path);
    locked.client().reset();
    services.emit("sidecar-restarted", Json{{"attempt", attempt}}, nullptr);
}

// A detached task has nobody to hand an exception to; it ends the watcher instead of the application.
asio::awaitable<void> sidecar_watchdog(SidecarServices services, std::shared_ptr<ChildSlot> slot, int pid,
                                       std::optional<std::string> host_log_path) {
    try {
        co_await watch_child(std::move(services), std::move(slot), pid, std::move(host_log_path));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavrelin: sidecar exit watcher ended: %s\n", e.what());
        std::fflush(stderr);
    }
}

} // namespace

std::uint32_t count_exit(std::optional<std::chrono::system_clock::time_point> last_start,
                         std::uint32_t attempt, std::chrono::system_clock::time_point now) {
    if (last_start && now >= *last_start && now - *last_start < kEarlyExitWindow)
        return attempt + 1;
    return 1;
}

std::optional<std::chrono::milliseconds> relaunch_delay(std::uint32_t attempt) {
    switch (attempt) {
    case 1:
        return std::chrono::seconds(1);
    case 2:
        return std::chrono::seconds(5);
    case 3:
        return std::chrono::seconds(30);
    default:
        return std::nullopt;
    }
}

void spawn_sidecar_watchdog(const SidecarServices& services, std::shared_ptr<ChildSlot> slot, int pid,
                            std::optional<std::string> host_log_path) {
    asio::co_spawn(services.executor,
                   sidecar_watchdog(services, std::move(slot), pid, std::move(host_log_path)),
                   asio::detached);
}

void spawn_sidecar_watchdog(shell::App& app, std::shared_ptr<ChildSlot> slot, int pid,
                            std::optional<std::string> host_log_path) {
    spawn_sidecar_watchdog(sidecar_services(app), std::move(slot), pid, std::move(host_log_path));
}

} // namespace sidecar
