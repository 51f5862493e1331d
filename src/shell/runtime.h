#pragma once

// The framework's asynchronous runtime: one io_context run by a small pool of worker threads, plus a pool
// for blocking jobs so that a task never blocks the io threads. Owned by the App.

#include <asio.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace shell {

// Threads that run the runtime's work outside its workers: a connection's reader blocks in its socket
// rather than in the reactor, so a reply costs the two system calls of a plain blocking client. The
// runtime's shutdown stops and joins them before its workers, so that no task is resumed after it.
class RuntimeThreads : public asio::execution_context::service {
public:
    static inline asio::execution_context::id id;
    explicit RuntimeThreads(asio::execution_context& context) : service(context) {}
    ~RuntimeThreads() override { stop_all(); }

    // Runs `body` on a thread of its own; `stopping` is set when the runtime shuts down, after which `wake`
    // is called to make the body return soon. Returns false, running nothing, once the runtime has stopped.
    bool start(const char* name, std::function<void(const std::atomic<bool>& stopping)> body,
               std::function<void()> wake);
    void stop_all();

private:
    void shutdown() override { stop_all(); }

    // Called by a thread whose body has returned: its entry goes at once, with the wake-up and what that
    // holds (a reader's descriptor); only the thread itself is left for start() or stop_all() to join.
    void retire(std::uint64_t key);

    struct Entry {
        std::uint64_t key;
        std::thread thread;
        std::function<void()> wake;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;        // under m_mutex: threads whose body may still run
    std::vector<std::thread> m_finished; // under m_mutex: threads past their body, not yet joined
    std::uint64_t m_next_key = 0;        // under m_mutex
    bool m_stopped = false;              // under m_mutex
    std::atomic<bool> m_stopping{false};
};

class AsyncRuntime {
public:
    explicit AsyncRuntime(unsigned worker_threads = 2, unsigned blocking_threads = 2);
    ~AsyncRuntime();
    AsyncRuntime(const AsyncRuntime&) = delete;
    AsyncRuntime& operator=(const AsyncRuntime&) = delete;

    asio::io_context& io() { return m_io; }
    asio::any_io_executor executor() { return m_io.get_executor(); }
    asio::thread_pool& blocking_pool() { return m_blocking; }

    // Starts `task` as a detached coroutine on the runtime.
    template <typename Awaitable>
    void spawn(Awaitable task) {
        asio::co_spawn(m_io, std::move(task), asio::detached);
    }

    // Stops the workers and joins them; later posts are dropped.
    void shutdown();

private:
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_guard;
    asio::thread_pool m_blocking;
    std::vector<std::thread> m_workers;
    bool m_stopped = false;
};

// Runs `job` on the blocking pool and resumes the awaiting coroutine on `home` with its result.
template <typename F>
auto run_blocking(asio::thread_pool& pool, asio::any_io_executor home, F job)
    -> asio::awaitable<std::invoke_result_t<F>> {
    co_await asio::post(pool.get_executor(), asio::use_awaitable);
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        job();
        co_await asio::post(home, asio::use_awaitable);
    } else {
        auto result = job();
        co_await asio::post(home, asio::use_awaitable);
        co_return result;
    }
}

} // namespace shell
