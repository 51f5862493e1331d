/*
 * Checks two coroutine primitives on a runtime with several threads: a mutex whose guard may be
 * held across a suspension, and a channel that carries one value from a sender to a receiver.
 * Tasks are started on the runtime while the test thread watches them through atomics or futures.
 * The waits for other tasks mostly carry a time limit, so that a lost wake-up fails the test.
 */
#include "rpc/async_mutex.h"
#include "rpc/clock.h"
#include "rpc/one_shot.h"
#include "rpc_test_support.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

asio::awaitable<void> hold_across_suspension(rpc::AsyncMutex& mutex, std::atomic<int>& holders,
                                             std::atomic<int>& worst, std::atomic<int>& done) {
    for (int round = 0; round < 20; ++round) {
        auto guard = co_await mutex.lock();
        int now = ++holders;
        // With exclusion working, the count never passes 1; two tasks inside at once would leave a
        // 2 here.
        worst = std::max(worst.load(), now);
        // Suspend while holding it, so that other tasks on the other thread try to enter.
        auto executor = co_await asio::this_coro::executor;
        co_await asio::post(executor, asio::use_awaitable);
        --holders;
    }
    // Counted after the last guard has gone out of scope, so when the test sees 16 the mutex must
    // be free for try_lock.
    ++done;
}

} // namespace

TEST(AsyncMutex, ExcludesTasksOnSeveralThreadsWhileHeldAcrossSuspension) {
    shell::AsyncRuntime runtime{2, 1};
    rpc::AsyncMutex mutex;
    std::atomic<int> holders{0}, worst{0}, done{0};
    for (int i = 0; i < 16; ++i)
        runtime.spawn(hold_across_suspension(mutex, holders, worst, done));
    ASSERT_TRUE(wait_until([&] { return done == 16; }, std::chrono::seconds(10)));
    EXPECT_EQ(worst, 1);
    EXPECT_TRUE(mutex.try_lock()) << "released at the end";
}

TEST(OneShot, DeliversTheValueOrNothingWhenTheSenderIsDropped) {
    shell::AsyncRuntime runtime{2, 1};
    auto receive = [](rpc::OneShotReceiver<int> r) -> asio::awaitable<std::optional<int>> {
        co_return co_await r.receive();
    };

    auto [sender, receiver] = rpc::make_one_shot<int>();
    auto waiting = start(runtime, receive(receiver));
    // Gives the receiver time to suspend first, so that the send has to wake it; the next case
    // sends before anyone receives.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sender.send(7);
    EXPECT_EQ(waiting.get(), 7);

    auto [early, early_receiver] = rpc::make_one_shot<int>();
    early.send(3); // before anyone waits
    EXPECT_EQ(run_sync(runtime, receive(early_receiver)), 3);

    std::optional<std::future<std::optional<int>>> orphaned;
    {
        // The sender dies at the end of this block without sending. The coroutine has its own copy
        // of the receiver, so it can still be waiting then.
        auto [dropped, dropped_receiver] = rpc::make_one_shot<int>();
        orphaned = start(runtime, receive(dropped_receiver));
    }
    ASSERT_EQ(orphaned->wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(orphaned->get(), std::nullopt);
}
