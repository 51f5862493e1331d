/*
 * Supplies the real time source: one shared object that reads the standard clocks and sleeps on an
 * asio timer without blocking a thread.
 */
#include "rpc/clock.h"

namespace rpc {
namespace {

class SystemClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wall_now() const override {
        return std::chrono::system_clock::now();
    }
    asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) override {
        return sleep_real_time(duration);
    }
};

} // namespace

asio::awaitable<void> sleep_real_time(std::chrono::steady_clock::duration duration) {
    auto executor = co_await asio::this_coro::executor;
    // Lives in the coroutine frame, so the timer outlasts the wait it serves.
    asio::steady_timer timer(executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

std::shared_ptr<Clock> system_clock() {
    // Built on the first call; concurrent first callers still get one object.
    static auto clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace rpc
