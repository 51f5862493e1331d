#pragma once

// The time source of every timer, back-off and deadline in the sidecar supervisor, so tests can run the
// 30 s budgets and 1/5/30 s back-offs in milliseconds. Thread-safe; shared by the tasks that use it.

#include <asio.hpp>
#include <chrono>
#include <memory>

namespace rpc {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time, for deadlines.
    virtual std::chrono::steady_clock::time_point now() const = 0;
    // System (wall-clock) time, for the restart budget.
    virtual std::chrono::system_clock::time_point wall_now() const = 0;
    // Suspends the calling task for `duration` of this clock's time without blocking its thread.
    virtual asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) = 0;
};

// The real clocks.
std::shared_ptr<Clock> system_clock();

// Suspends the calling task for `duration` of real time.
asio::awaitable<void> sleep_real_time(std::chrono::steady_clock::duration duration);

} // namespace rpc
