/*
 * Readings and sleeps share one factor: at factor 100, a 10 s sleep takes about 100 ms of real
 * time and moves now() on by about 10 s.
 */
#pragma once

// A clock for tests whose time runs `factor` times faster than real time from the moment it is made, and
// which records every sleep it was asked for.

#include "rpc/clock.h"

#include <mutex>
#include <vector>

namespace testing_support {

class AcceleratedClock final : public rpc::Clock {
public:
    explicit AcceleratedClock(double factor)
        : m_factor(factor), m_steady_origin(std::chrono::steady_clock::now()),
          m_wall_origin(std::chrono::system_clock::now()) {}

    std::chrono::steady_clock::time_point now() const override { return m_steady_origin + elapsed(); }
    std::chrono::system_clock::time_point wall_now() const override {
        // Wall time also advances by the steady clock, so changing the system time during a test
        // does not shift it.
        return m_wall_origin + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed());
    }
    asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) override {
        {
            // This is a plain function, not a coroutine, so the sleep is recorded at the call,
            // before the result is awaited, and the lock is released before any waiting.
            std::lock_guard lock(m_mutex);
            m_sleeps.push_back(duration);
        }
        // Dividing by a double keeps fractions: 50 ms at factor 100 becomes 0.5 ms, not zero.
        return rpc::sleep_real_time(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration / m_factor));
    }

    std::vector<std::chrono::milliseconds> sleeps() const {
        std::lock_guard lock(m_mutex);
        return m_sleeps;
    }

private:
    std::chrono::steady_clock::duration elapsed() const {
        auto real = std::chrono::steady_clock::now() - m_steady_origin;
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(real * m_factor);
    }

    double m_factor;
    std::chrono::steady_clock::time_point m_steady_origin;
    std::chrono::system_clock::time_point m_wall_origin;
    mutable std::mutex m_mutex;
    std::vector<std::chrono::milliseconds> m_sleeps;
};

} // namespace testing_support
