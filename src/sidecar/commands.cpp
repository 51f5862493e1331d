/*
 * Carries out the page's calls to the sidecar, and its stop and restart, around one shared
 * connection kept in the state's client cell. A call borrows that connection, or opens it if the
 * cell is empty, and sends its request after releasing the cell's lock. Stop and restart hold the
 * lock from start to end, so no call can connect while the child is being stopped or replaced.
 * Both leave the cell empty on success, which makes the next call connect afresh.
 */
#include "sidecar/commands.h"

#include "rpc/client_cell.h"
#include "shell/runtime.h"
#include "sidecar/connect_sidecar.h"
#include "sidecar/relaunch.h"
#include "sidecar/watchdog.h"

#include <cstdio>

namespace sidecar {
namespace {

using shell::Json;
using shell::Result;

// How the server of a new connection is checked, or the text of a call that fails without the pipe.
Result<rpc::PipeServerCheck> choose_server_check(const SidecarState& state) {
    // While a child of ours is running, only that very process is accepted as the socket's server.
    if (auto pid = child_pid(*state.child))
        return rpc::PipeServerCheck{rpc::ExpectPid{static_cast<std::uint32_t>(*pid)}};
    // A sidecar started outside the app has no pid known here, so the check is on the user
    // instead.
    if (!state.spawned_by_app)
        return rpc::PipeServerCheck{rpc::SameUser{}};
    if (state.spawn_error)
        return shell::make_error("the bundled sidecar is not running: " + *state.spawn_error);
    return shell::make_error("the bundled sidecar is not running." + sidecar_log_hint(state));
}

} // namespace

asio::awaitable<Result<shell::JsonValue>> sidecar_rpc(SidecarServices services,
                                                      std::shared_ptr<SidecarState> state, std::string method,
                                                      Json params) {
    std::optional<rpc::RpcClient> client;
    bool fresh = false;
    {
        // The lock stays held while connecting, so calls arriving together wait here and then
        // share the first one's connection instead of each opening their own.
        auto locked = co_await state->client->lock();
        if (locked.client()) {
            // The handle is copied out, so the request can run after the lock is released and a
            // slow answer does not hold up other calls.
            client = locked.client();
        } else {
            auto check = choose_server_check(*state);
            if (!check)
                co_return shell::make_error(check.error());
            auto connected = co_await connect_sidecar(services, state, *check);
            if (!connected)
                co_return shell::make_error(connected.error());
            // Stored before the subscription is requested, so the connection stays in use even if
            // that request fails.
            locked.client() = *connected;
            client = std::move(*connected);
            fresh = true;
        }
    }

    // Only the call that opened the connection subscribes, so each connection is subscribed once.
    // A failure is just logged: events may then be missing, but the page's own request still goes
    // out.
    if (fresh) {
        const Json no_params;
        auto subscribed = co_await client->request("events.subscribe", no_params);
        if (auto* error = std::get_if<rpc::RpcError>(&subscribed)) {
            std::fprintf(stderr, "tavrelin: events.subscribe failed: %s\n", error->message.c_str());
            std::fflush(stderr);
        }
    }
    co_return co_await rpc::call_and_invalidate(*state->client, *client, std::move(method),
                                                std::move(params));
}

asio::awaitable<Result<Json>> sidecar_stop(SidecarServices services, std::shared_ptr<SidecarState> state) {
    auto locked = co_await state->client->lock();
    // The job captures its own copy of the child slot, so it does not depend on `state` while it
    // runs on another thread.
    auto slot = state->child;
    auto stop = [slot] { stop_sidecar(*slot); };
    auto& pool = services.blocking ? *services.blocking : fallback_blocking_pool();
    // Waiting for the child to end would block an io thread, so it happens on the pool; the
    // coroutine resumes on the executor with the client lock still held.
    co_await shell::run_blocking(pool, services.executor, stop);
    // The reader holds the connection open too: only closing it ends the runtime's subscription, or a
    // sidecar started by hand would send every notification down the old connection and the new one.
    if (auto& client = locked.client()) {
        // Calls in progress may hold copies of this client, so emptying the cell alone would not
        // close the connection; it is shut down explicitly first.
        client->shutdown();
        client.reset();
    }
    co_return Json();
}

asio::awaitable<Result<Json>> sidecar_restart(SidecarServices services, std::shared_ptr<SidecarState> state) {
    auto locked = co_await state->client->lock();
    // Checked before anything is stopped: without a token a new child could not be launched with
    // the one the app uses.
    if (!state->token)
        co_return shell::make_error("no sidecar token \u2014 this build did not spawn the sidecar");

    auto replaced = co_await replace_child(services, state, *state->token, std::nullopt);
    if (replaced.outcome == ReplaceOutcome::NotOurs)
        co_return shell::make_error(
            "this sidecar was started outside the app (TAVRELIN_SOCKET is set) \u2014 restart it yourself");
    if (replaced.outcome == ReplaceOutcome::LaunchFailed)
        co_return shell::make_error("the sidecar was stopped but could not be restarted: " + replaced.error);
    if (replaced.outcome == ReplaceOutcome::Closed)
        co_return shell::make_error(std::string(kExitingText));

    {
        // A restart by hand starts the count of attempts afresh. The guard lives in its own block
        // with no co_await inside, since a coroutine may resume on another thread and a std::mutex
        // must be unlocked by the thread that locked it.
        std::lock_guard budget(state->restart_budget->mutex);
        state->restart_budget->last_start = services.clock->wall_now();
        state->restart_budget->attempt = 0;
    }
    // The watchdog gets the pid and log path of the new child, not those of the one just replaced.
    spawn_sidecar_watchdog(services, state->child, replaced.pid, replaced.host_log_path);
    // The old client belongs to the replaced process. With the cell empty, the next sidecar_rpc
    // connects again and checks the server against the new child.
    locked.client().reset();
    co_return Json();
}

asio::awaitable<Result<shell::JsonValue>> sidecar_rpc(shell::App& app, std::shared_ptr<SidecarState> state,
                                                      std::string method, Json params) {
    co_return co_await sidecar_rpc(sidecar_services(app), std::move(state), std::move(method),
                                   std::move(params));
}

asio::awaitable<Result<Json>> sidecar_stop(std::shared_ptr<SidecarState> state) {
    // Stopping launches nothing and emits nothing: the calling task's executor and a pool for the wait are
    // all it needs.
    SidecarServices services;
    services.executor = co_await asio::this_coro::executor;
    co_return co_await sidecar_stop(services, std::move(state));
}

asio::awaitable<Result<Json>> sidecar_restart(shell::App& app, std::shared_ptr<SidecarState> state) {
    co_return co_await sidecar_restart(sidecar_services(app), std::move(state));
}

} // namespace sidecar
