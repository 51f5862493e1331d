/*
 * Checks what sidecar_stop and sidecar_restart do to the state they share with sidecar_rpc: the
 * child slot, the cached client and the restart budget. Each test fills in the fixture's state,
 * gives it to the services where a launch may follow, and then alternates stops, restarts and
 * calls. States marked spawned_by_app own a child that may be stopped and replaced; for the others
 * only the connection is the host's to close. After each test TearDown stops the child that is
 * left.
 */
#include "rpc/rpc_test_support.h"
#include "scripted_runtime.h"
#include "sidecar/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace testing_support;
using shell::Json;

namespace {

// A success yields a text that no expected error equals, with the reply in it for the failure
// output.
std::string error_of(const shell::Result<Json>& result) {
    return result ? "(success) " + result->dump() : result.error();
}

// The helpers dereference state, so a test must assign it before using them. Member order matters:
// services needs the runtime and script is written into dir, so both come after what they use.
class StopRestartTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string socket_path = (dir.path() / "tavrelin-app-test").string();
    shell::AsyncRuntime runtime{2, 2};
    TestServices services{runtime, rpc::system_clock()};
    std::filesystem::path script = write_node_runtime(dir.path());
    // Numbers the launches, so that each runtime has files of its own and a test can tell how many
    // were started.
    int runtimes_started = 0;

    // Also runs after a failed ASSERT, so a child does not outlive its test. The null check covers
    // a test that ended before it assigned state.
    void TearDown() override {
        if (state)
            sidecar::stop_sidecar(*state->child);
    }

    // A launcher that starts the answering Node.js double, as launch_sidecar would start the runtime.
    void launch_node_runtimes() {
        services.set_launch([this](const std::string& path, const std::string&) {
            // The first launch uses received-1.log and waits for received-1.log.ready, the second
            // uses received-2. With a shared name the marker of the first would end the wait
            // before the second runtime was listening.
            auto received = dir.path() / ("received-" + std::to_string(++runtimes_started) + ".log");
            auto child = spawn_child({"/usr/bin/node", script.string(), "answer", path, received.string()});
            wait_until([&] { return std::filesystem::exists(received.string() + ".ready"); },
                       std::chrono::seconds(10));
            return shell::Result<sidecar::LaunchedSidecar>(
                sidecar::LaunchedSidecar{std::move(child), (dir.path() / "sidecar.log").string()});
        });
    }

    shell::Result<Json> rpc(std::string method) {
        return parsed(run_sync(runtime, sidecar::sidecar_rpc(services.services(), state, method, nullptr),
                               std::chrono::seconds(20)));
    }
    shell::Result<Json> stop() {
        return run_sync(runtime, sidecar::sidecar_stop(services.services(), state));
    }
    // Has a limit of 20 s because the launcher alone may wait up to 10 s for the runtime to be
    // ready.
    shell::Result<Json> restart() {
        return run_sync(runtime, sidecar::sidecar_restart(services.services(), state),
                        std::chrono::seconds(20));
    }
    // The client sits behind an asynchronous lock, so it is read in a coroutine on the runtime.
    // The result is empty when no connection is cached; the lock is released when the coroutine
    // ends.
    std::optional<rpc::RpcClient> cached() {
        // The cell is a parameter, not a capture: parameters are copied into the coroutine's frame
        // and stay valid while it is suspended.
        auto peek =
            [](std::shared_ptr<rpc::ClientCell> cell) -> asio::awaitable<std::optional<rpc::RpcClient>> {
            auto locked = co_await cell->lock();
            co_return locked.client();
        };
        return run_sync(runtime, peek(state->client));
    }

    std::shared_ptr<sidecar::SidecarState> state;
};

} // namespace

TEST_F(StopRestartTest, LocalStopThenRestartGivesANewChildAFreshBudgetAndANewConnection) {
    launch_node_runtimes();
    state = make_state({.socket_path = socket_path,
                        .token = "tok",
                        .spawned_by_app = true,
                        .host_log_path = "/l/sidecar.log"});
    services.set_state(state);
    ASSERT_TRUE(restart()); // the start-up launch, as far as this test is concerned
    ASSERT_TRUE(rpc("one"));
    ASSERT_TRUE(cached());

    EXPECT_EQ(stop()->dump(), "null");
    EXPECT_FALSE(sidecar::child_pid(*state->child));
    EXPECT_FALSE(cached());
    EXPECT_EQ(stop()->dump(), "null") << "a second stop has nothing to stop";
    // A call does not launch a runtime on its own; after a stop only a restart brings one back.
    EXPECT_EQ(error_of(rpc("two")),
              "the bundled sidecar is not running. See the sidecar log at /l/sidecar.log.");

    {
        // The block ends the lock before restart() is called, since the restart has to update the
        // same budget.
        std::lock_guard lock(state->restart_budget->mutex);
        state->restart_budget->attempt = 4; // as after the automatic relaunches ran out
    }
    // Taken after the first restart, so a last_start left over from that one would be earlier and
    // fail the comparison below.
    auto before = std::chrono::system_clock::now();
    EXPECT_EQ(restart()->dump(), "null");
    {
        std::lock_guard lock(state->restart_budget->mutex);
        // A restart by hand sets the 4 attempts back to 0, so later crashes get the full number of
        // automatic relaunches again.
        EXPECT_EQ(state->restart_budget->attempt, 0u);
        ASSERT_TRUE(state->restart_budget->last_start);
        EXPECT_GE(*state->restart_budget->last_start, before);
    }
    auto three = rpc("three");
    ASSERT_TRUE(three) << three.error();
    EXPECT_EQ(*three, (Json{{"echo", "three"}}));
    // One for each successful restart; the call made while stopped added none.
    EXPECT_EQ(runtimes_started, 2);
    // Children the host stops or replaces are never reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // The pause comes first because a report could arrive late, and a check made at once would
    // pass too early.
    EXPECT_TRUE(services.events().empty());
}

// No stop comes before the second restart, so the restart itself has to end the running child and
// drop its connection.
TEST_F(StopRestartTest, RestartReplacesARunningChildAndDropsTheOldConnection) {
    launch_node_runtimes();
    state = make_state({.socket_path = socket_path, .token = "tok", .spawned_by_app = true});
    services.set_state(state);
    ASSERT_TRUE(restart());
    ASSERT_TRUE(rpc("one"));
    auto old_client = cached();
    auto old_pid = sidecar::child_pid(*state->child);
    ASSERT_TRUE(restart());
    EXPECT_NE(sidecar::child_pid(*state->child), old_pid);
    // A restart only empties the cache; the new connection is made by the next call.
    EXPECT_FALSE(cached());
    ASSERT_TRUE(rpc("two"));
    EXPECT_FALSE(cached()->same_client(*old_client));
}

// Neither case is marked spawned_by_app, yet the one without a token gets the message about the
// token, so that is checked before who started the sidecar.
TEST_F(StopRestartTest, RestartRefusalsChangeNothing) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("tok"));
    struct Case {
        std::optional<std::string> token;
        std::string expected;
    } cases[] = {
        {std::nullopt, "no sidecar token \u2014 this build did not spawn the sidecar"},
        {"tok",
         "this sidecar was started outside the app (TAVRELIN_SOCKET is set) \u2014 restart it yourself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        state = make_state({.socket_path = socket_path, .token = c.token});
        // Makes a connection first, so that there is a cached client which a refused restart could
        // wrongly drop.
        ASSERT_TRUE(rpc("ping"));
        auto client = cached();
        EXPECT_EQ(error_of(restart()), c.expected);
        ASSERT_TRUE(cached());
        EXPECT_TRUE(cached()->same_client(*client)) << "the external connection stays";
    }
    EXPECT_EQ(services.launches(), 0);
}

TEST_F(StopRestartTest, ExternalStopClosesOnlyTheConnection) {
    ScriptedRuntime runtime_double(socket_path, answering_runtime("tok"));
    state = make_state({.socket_path = socket_path, .token = "tok"});
    ASSERT_TRUE(rpc("one"));
    EXPECT_EQ(stop()->dump(), "null");
    EXPECT_FALSE(cached());
    // The runtime sees the old connection end, so it stops sending notifications down it.
    EXPECT_TRUE(wait_until([&] { return runtime_double.open_connections() == 0; }, std::chrono::seconds(10)));
    ASSERT_TRUE(rpc("two"));
    // connections() counts every connection ever made, so 2 with the reconnect, while
    // open_connections() counts just the live ones, here the new one.
    EXPECT_EQ(runtime_double.connections(), 2);
    EXPECT_EQ(runtime_double.open_connections(), 1);
}

// The running child is stopped before the launch is tried, so a launch that fails leaves the slot
// empty instead of keeping the old child.
TEST_F(StopRestartTest, AFailedRestartLeavesNoChildAndKeepsTheBudget) {
    state = make_state({.socket_path = socket_path, .token = "tok", .spawned_by_app = true});
    services.set_state(state);
    state->child->child = spawn_child({"/bin/sleep", "30"});
    services.set_launch([](const std::string&, const std::string&) {
        return shell::Result<sidecar::LaunchedSidecar>(
            shell::make_error("no bundled sidecar at /r/node / /r/s.mjs"));
    });
    {
        std::lock_guard lock(state->restart_budget->mutex);
        // Any value but 0 will do, so that a budget left alone can be told from one that was
        // reset.
        state->restart_budget->attempt = 2;
    }
    EXPECT_EQ(error_of(restart()),
              "the sidecar was stopped but could not be restarted: no bundled sidecar at /r/node / /r/s.mjs");
    EXPECT_FALSE(sidecar::child_pid(*state->child));
    // Held to the end of the body, which is fine because nothing below needs it; it is released
    // before TearDown runs.
    std::lock_guard lock(state->restart_budget->mutex);
    EXPECT_EQ(state->restart_budget->attempt, 2u);
}

// The installed launcher would succeed, so zero launches shows that the closed slot stopped the
// restart before it got that far.
TEST_F(StopRestartTest, ARestartThatReachesTheSlotAfterTheExitHandlerLaunchesNothing) {
    launch_node_runtimes();
    state = make_state({.socket_path = socket_path, .token = "tok", .spawned_by_app = true});
    services.set_state(state);
    state->child->child = spawn_child({"/bin/sleep", "30"});

    sidecar::close_child_slot(*state->child); // the application's exit
    EXPECT_EQ(error_of(restart()),
              "the sidecar was stopped but could not be restarted: the application is exiting");
    EXPECT_FALSE(sidecar::child_pid(*state->child));
    EXPECT_EQ(services.launches(), 0) << "a child launched now would outlive the host";
}
