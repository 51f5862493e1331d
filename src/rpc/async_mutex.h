#pragma once

// A mutex for coroutines on the asynchronous runtime: waiting for it suspends the task, not the thread, so
// it may be held across co_await (a std::mutex must never be). Waiters get the lock in arrival order.
// Thread-safe; the mutex must outlive every Guard it hands out.

#include "rpc/completion.h"

#include <asio.hpp>
#include <deque>
#include <mutex>
#include <optional>

namespace rpc {

class AsyncMutex {
public:
    // Holds the lock until it is destroyed or unlock() is called. Move-only.
    class Guard {
    public:
        Guard(Guard&& other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept {
            if (this != &other) {
                unlock();
                m_mutex = std::exchange(other.m_mutex, nullptr);
            }
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { unlock(); }

        void unlock() {
            if (m_mutex)
                std::exchange(m_mutex, nullptr)->unlock();
        }

    private:
        friend class AsyncMutex;
        explicit Guard(AsyncMutex* mutex) : m_mutex(mutex) {}
        AsyncMutex* m_mutex;
    };

    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex&) = delete;
    AsyncMutex& operator=(const AsyncMutex&) = delete;

    std::optional<Guard> try_lock() {
        std::lock_guard lock(m_state);
        if (m_locked)
            return std::nullopt;
        m_locked = true;
        return Guard(this);
    }

    asio::awaitable<Guard> lock() {
        if (auto guard = try_lock())
            co_return std::move(*guard);
        auto initiation = [this](auto handler) {
            std::unique_lock lock(m_state);
            if (!m_locked) {
                m_locked = true;
                lock.unlock();
                detail::Completion<>(std::move(handler)).post();
                return;
            }
            m_waiters.emplace_back(std::move(handler));
        };
        co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(initiation, asio::use_awaitable);
        // The unlocking side handed the lock over to us before it resumed this task.
        co_return Guard(this);
    }

private:
    void unlock() {
        std::unique_lock lock(m_state);
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        auto next = std::move(m_waiters.front());
        m_waiters.pop_front();
        lock.unlock();
        next.post();
    }

    std::mutex m_state;
    bool m_locked = false;
    std::deque<detail::Completion<>> m_waiters;
};

} // namespace rpc
