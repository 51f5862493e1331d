/*
 * Checks how the sidecar watcher reacts when its child exits: which events it emits, how long it
 * waits before a relaunch, and when it stays quiet. Real child processes run under a clock 50
 * times faster than real time, so a 30 s back-off takes about 600 ms. A test scripts a launcher if
 * it needs one, puts a first child into the slot, spawns the watcher for that pid and then reads
 * the recorded events. The slot must be filled before the watcher starts, because the watcher is
 * given the pid.
 */
#include "sidecar/watchdog.h"

#include "rpc/rpc_test_support.h"
#include "rpc/test_clock.h"
#include "scripted_runtime.h"
#include "sidecar/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;
using shell::Json;
using ::testing::ElementsAre;

TEST(RestartBudget, CountsConsecutiveEarlyExits) {
    const auto t0 = std::chrono::system_clock::time_point(std::chrono::hours(1000));
    // An exit less than 300 s after the last start adds one to the streak. From 300 s on, or with
    // a start that is unknown or in the future, the count begins again at 1: attempt 2 gives 3 at
    // 299 s but 1 at 300 s.
    struct Case {
        std::optional<std::chrono::system_clock::time_point> last_start;
        std::uint32_t attempt;
        std::chrono::system_clock::time_point now;
        std::uint32_t expected;
    } cases[] = {
        {t0, 0, t0 + 10s, 1},     {t0, 2, t0 + 299s, 3}, {t0, 3, t0 + 10s, 4},
        {t0, 2, t0 + 300s, 1},    {t0, 2, t0 + 301s, 1}, {t0, 2, t0 - 1s, 1}, // clock set back
        {std::nullopt, 2, t0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(sidecar::count_exit(c.last_start, c.attempt, c.now), c.expected);
    }
    EXPECT_EQ(sidecar::relaunch_delay(1), 1s);
    EXPECT_EQ(sidecar::relaunch_delay(2), 5s);
    EXPECT_EQ(sidecar::relaunch_delay(3), 30s);
    EXPECT_EQ(sidecar::relaunch_delay(4), std::nullopt);
}

namespace {

class WatchdogTest : public ::testing::Test {
protected:
    TempDir dir;
    shell::AsyncRuntime runtime{2, 2};
    std::shared_ptr<AcceleratedClock> clock = std::make_shared<AcceleratedClock>(50);
    // Built from runtime and clock, so both must be declared above it; destruction in reverse
    // order ends the services before the runtime.
    TestServices services{runtime, clock};
    std::shared_ptr<sidecar::SidecarState> state = make_state({.socket_path = (dir.path() / "sock").string(),
                                                               .token = "tok",
                                                               .spawned_by_app = true,
                                                               .host_log_path = "/l/sidecar.log"});

    void SetUp() override { services.set_state(state); }
    // Also runs after a failed ASSERT, so a long-running child does not outlive its test.
    void TearDown() override { sidecar::stop_sidecar(*state->child); }

    // Children that exit with `code` right after starting, each with its own capture path. They live a
    // moment, as a runtime that crashes while starting would, so that the relaunch is reported before
    // the new watcher sees the next exit.
    void launch_crashing_children(int code) {
        services.set_launch([this, code](const std::string&, const std::string&) {
            auto child = spawn_child({"/bin/sh", "-c", "sleep 0.05; exit " + std::to_string(code)});
            // launches() was already raised for this launch, so the first relaunch gets
            // /l/sidecar-1.log.
            return shell::Result<sidecar::LaunchedSidecar>(sidecar::LaunchedSidecar{
                std::move(child), "/l/sidecar-" + std::to_string(services.launches()) + ".log"});
        });
    }

    // The first child, launched "just now".
    int start_child(std::vector<std::string> argv) {
        state->child->child = spawn_child(std::move(argv));
        std::lock_guard lock(state->restart_budget->mutex);
        // Without a start time count_exit would give 1 for the first exit whatever the attempt,
        // and a preset attempt would have no effect.
        state->restart_budget->last_start = clock->wall_now();
        return state->child->child->pid();
    }
};

} // namespace

TEST_F(WatchdogTest, RelaunchesTheFirstThreeEarlyExitsAfter1_5And30SecondsAndNotTheFourth) {
    launch_crashing_children(7);
    int pid = start_child({"/bin/sh", "-c", "exit 7"});
    sidecar::spawn_sidecar_watchdog(services.services(), state->child, pid, state->host_log_path);

    ASSERT_TRUE(wait_until([&] { return services.events().size() >= 7; }, 10s));
    std::this_thread::sleep_for(1200ms); // a minute of this clock: nothing more may come
    auto events = services.events();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_THAT(services.event_names(),
                ElementsAre("sidecar-exited", "sidecar-restarted", "sidecar-exited", "sidecar-restarted",
                            "sidecar-exited", "sidecar-restarted", "sidecar-exited"));
    // The first exit names the path given to the watcher, the later ones the path that came with
    // the relaunched child.
    EXPECT_EQ(events[0].payload, (Json{{"status", "exit code: 7"}, {"logPath", "/l/sidecar.log"}}));
    EXPECT_EQ(events[1].payload, (Json{{"attempt", 1}}));
    EXPECT_EQ(events[2].payload, (Json{{"status", "exit code: 7"}, {"logPath", "/l/sidecar-1.log"}}));
    EXPECT_EQ(events[3].payload, (Json{{"attempt", 2}}));
    EXPECT_EQ(events[5].payload, (Json{{"attempt", 3}}));
    EXPECT_EQ(services.launches(), 3);

    std::vector<std::chrono::milliseconds> backoffs;
    // Polls and back-offs sleep on the same clock, so sleeps as long as the watch interval are
    // left out. That drops the 1 s back-off too, and 5 s and 30 s remain.
    for (auto d : clock->sleeps())
        if (d != sidecar::kWatchInterval)
            backoffs.push_back(d);
    EXPECT_THAT(backoffs, ElementsAre(5s, 30s)) << "the 1 s back-off looks like a poll";
    // The spent child stays in its slot, so a call reports how it ended.
    EXPECT_EQ(sidecar::child_exit_status(*state), "exit code: 7");
    std::lock_guard lock(state->restart_budget->mutex);
    // Each exit came soon after its start, so the count went 1, 2, 3, 4, and relaunch_delay(4)
    // allows no further launch.
    EXPECT_EQ(state->restart_budget->attempt, 4u);
}

TEST_F(WatchdogTest, StopDuringTheBackOffPreventsTheRelaunch) {
    launch_crashing_children(7);
    int pid = start_child({"/bin/sh", "-c", "exit 9"});
    {
        std::lock_guard lock(state->restart_budget->mutex);
        state->restart_budget->attempt = 2; // this exit is the third: a 30 s back-off
    }
    sidecar::spawn_sidecar_watchdog(services.services(), state->child, pid, state->host_log_path);
    ASSERT_TRUE(wait_until([&] { return !services.events().empty(); }, 10s));
    // The exit is reported before the back-off, so this stop falls within the wait.
    ASSERT_TRUE(run_sync(runtime, sidecar::sidecar_stop(services.services(), state)));

    std::this_thread::sleep_for(1200ms); // past the back-off
    EXPECT_THAT(services.event_names(), ElementsAre("sidecar-exited"));
    EXPECT_EQ(services.launches(), 0);
    EXPECT_FALSE(sidecar::child_pid(*state->child));
}

TEST_F(WatchdogTest, AChildTakenOutOfItsSlotIsNeverReported) {
    int pid = start_child({"/bin/sleep", "30"});
    sidecar::spawn_sidecar_watchdog(services.services(), state->child, pid, state->host_log_path);
    // About 2.5 s on the test clock, so the watcher can look at the living child before it is
    // taken away.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(run_sync(runtime, sidecar::sidecar_stop(services.services(), state)));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(services.events().empty());
}

TEST_F(WatchdogTest, AFailedRelaunchIsPrintedAndLeavesNoChild) {
    services.set_launch([](const std::string&, const std::string&) {
        return shell::Result<sidecar::LaunchedSidecar>(shell::make_error("node is gone"));
    });
    int pid = start_child({"/bin/sh", "-c", "exit 1"});
    ::testing::internal::CaptureStderr();
    sidecar::spawn_sidecar_watchdog(services.services(), state->child, pid, state->host_log_path);
    // The launch count rules out the time before the relaunch, and the empty slot shows that the
    // failure was handled. The result is asserted only after the capture has ended, since a failed
    // ASSERT would return with stderr still captured.
    bool emptied =
        wait_until([&] { return services.launches() == 1 && !sidecar::child_pid(*state->child); }, 10s);
    std::this_thread::sleep_for(100ms);
    std::string printed = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(emptied);
    EXPECT_EQ(printed, "tavrelin: sidecar auto-restart failed: node is gone\n");
    EXPECT_THAT(services.event_names(), ElementsAre("sidecar-exited"));
}

TEST_F(WatchdogTest, WithoutRegisteredStateTheExitIsOnlyReported) {
    services.set_state(nullptr);
    // A working launcher is set, so a count of zero below means that no launch was tried.
    launch_crashing_children(7);
    int pid = start_child({"/bin/sh", "-c", "exit 2"});
    sidecar::spawn_sidecar_watchdog(services.services(), state->child, pid, std::nullopt);
    ASSERT_TRUE(wait_until([&] { return !services.events().empty(); }, 10s));
    std::this_thread::sleep_for(300ms);
    EXPECT_THAT(services.event_names(), ElementsAre("sidecar-exited"));
    EXPECT_EQ(services.events()[0].payload, (Json{{"status", "exit code: 2"}, {"logPath", nullptr}}));
    EXPECT_EQ(services.launches(), 0);
}

TEST_F(WatchdogTest, APollNeverBlocksAnIoThreadWhileALaunchHoldsTheSlot) {
    shell::AsyncRuntime lone{1, 1};
    TestServices lone_services(lone, clock);
    int pid = start_child({"/bin/sleep", "30"});
    {
        std::lock_guard held(state->child->mutex); // as sidecar_restart across its launch
        // The watcher starts while the slot is locked. If a poll waited for that mutex on the io
        // thread, the small task below could not finish within 2 s.
        sidecar::spawn_sidecar_watchdog(lone_services.services(), state->child, pid, std::nullopt);
        std::this_thread::sleep_for(50ms);
        auto other_task = []() -> asio::awaitable<int> { co_return 1; };
        EXPECT_EQ(run_sync(lone, other_task(), 2s), 1) << "the one io thread is stuck in the poll";
    }
    ASSERT_TRUE(run_sync(lone, sidecar::sidecar_stop(lone_services.services(), state)));
    std::this_thread::sleep_for(100ms); // the watcher sees the empty slot and ends without a word
    EXPECT_TRUE(lone_services.events().empty());
    // lone_services is destroyed before lone, so the runtime is shut down here while those
    // services still exist.
    lone.shutdown();
}
