#pragma once

// A one-shot channel: one value travels once from a sender to one waiting task. A sender dropped without
// sending wakes the receiver with nothing. Sender and receiver may live on different threads.

#include "rpc/completion.h"

#include <asio.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace rpc {

namespace detail {

template <typename T>
struct OneShotState {
    std::mutex mutex;
    std::optional<T> value;
    bool closed = false; // sent or dropped: nothing more will come
    Completion<std::optional<T>> waiter;

    void finish(std::optional<T> outcome, bool run_here = false) {
        std::unique_lock lock(mutex);
        if (closed)
            return;
        closed = true;
        if (waiter) {
            auto resume = std::move(waiter);
            lock.unlock();
            // Resuming the receiver on the sender's thread saves a trip through the scheduler per reply.
            if (run_here)
                resume.run_here(std::move(outcome));
            else
                resume.dispatch(std::move(outcome));
            return;
        }
        value = std::move(outcome);
    }
};

} // namespace detail

template <typename T>
class OneShotSender {
public:
    OneShotSender() = default;
    explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> state) : m_state(std::move(state)) {}
    OneShotSender(OneShotSender&&) noexcept = default;
    OneShotSender& operator=(OneShotSender&& other) noexcept {
        if (this != &other) {
            drop();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~OneShotSender() { drop(); }

    void send(T value) {
        if (auto state = std::exchange(m_state, nullptr))
            state->finish(std::move(value));
    }
    // Like send, but resumes the receiver on this thread even when it is not one of the runtime's workers
    // (see Completion::run_here). Only for a caller holding no lock.
    void send_here(T value) {
        if (auto state = std::exchange(m_state, nullptr))
            state->finish(std::move(value), true);
    }

private:
    void drop() {
        if (auto state = std::exchange(m_state, nullptr))
            state->finish(std::nullopt);
    }
    std::shared_ptr<detail::OneShotState<T>> m_state;
};

template <typename T>
class OneShotReceiver {
public:
    explicit OneShotReceiver(std::shared_ptr<detail::OneShotState<T>> state) : m_state(std::move(state)) {}

    // The sent value, or nothing when the sender was dropped without sending. Call once.
    asio::awaitable<std::optional<T>> receive() {
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->closed)
                co_return std::move(m_state->value);
        }
        // A named initiation: a temporary with captures inside a co_await expression is destroyed twice by
        // the GCC 12 we build with.
        auto initiation = [state = m_state](auto handler) {
            std::unique_lock lock(state->mutex);
            if (state->closed) {
                auto value = std::move(state->value);
                lock.unlock();
                detail::Completion<std::optional<T>>(std::move(handler)).post(std::move(value));
                return;
            }
            state->waiter = detail::Completion<std::optional<T>>(std::move(handler));
        };
        co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::optional<T>)>(
            initiation, asio::use_awaitable);
    }

private:
    std::shared_ptr<detail::OneShotState<T>> m_state;
};

template <typename T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot() {
    auto state = std::make_shared<detail::OneShotState<T>>();
    return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

} // namespace rpc
