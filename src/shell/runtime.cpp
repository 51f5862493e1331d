#include "shell/runtime.h"

#include <algorithm>
#include <pthread.h>
#include <string>

namespace shell {

// The scheduler's hint of a single thread keeps what a worker posts, and the handlers its reactor run yields,
// on that worker instead of waking another one for them: a reply read on one worker resumes the call that
// waits for it right there, and the other worker is not woken to take over the reactor for every socket
// read. Work posted from outside the runtime (the main thread, the blocking pool) still wakes an idle
// worker, and locking stays on, so any number of workers may run the context.
constexpr int kKeepWorkOnItsWorker = 1;

AsyncRuntime::AsyncRuntime(unsigned worker_threads, unsigned blocking_threads)
    : m_io(kKeepWorkOnItsWorker), m_guard(asio::make_work_guard(m_io)), m_blocking(blocking_threads) {
    for (unsigned i = 0; i < worker_threads; ++i) {
        m_workers.emplace_back([this, i] {
            // Linux keeps 15 characters of a thread name.
            std::string name = "tavrelin-rt-" + std::to_string(i);
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
            m_io.run();
        });
    }
}

AsyncRuntime::~AsyncRuntime() { shutdown(); }

void AsyncRuntime::shutdown() {
    if (m_stopped)
        return;
    m_stopped = true;
    // First the threads outside the pool: they resume tasks inline, which must not outlive the runtime.
    asio::execution_context& context = m_io;
    if (asio::has_service<RuntimeThreads>(context))
        asio::use_service<RuntimeThreads>(context).stop_all();
    m_guard.reset();
    m_io.stop();
    for (auto& worker : m_workers)
        if (worker.joinable())
            worker.join();
    m_blocking.stop();
    m_blocking.join();
}

bool RuntimeThreads::start(const char* name, std::function<void(const std::atomic<bool>&)> body,
                           std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return false;
    // Threads that have returned are joined here, so that a long run of connections leaves none behind.
    // Each is past its last use of the lock, so none of them can be waiting for it.
    for (auto& thread : m_finished)
        thread.join();
    m_finished.clear();
    const std::uint64_t key = m_next_key++;
    std::string thread_name = std::string(name).substr(0, 15);
    // The entry is pushed under the lock the thread's retire() takes, so the thread always finds it.
    std::thread thread([this, body = std::move(body), key, thread_name]() mutable {
        pthread_setname_np(pthread_self(), thread_name.c_str());
        body(m_stopping);
        body = nullptr; // what the body holds goes before the thread leaves the runtime's books
        retire(key);
    });
    m_entries.push_back(Entry{key, std::move(thread), std::move(wake)});
    return true;
}

void RuntimeThreads::retire(std::uint64_t key) {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [key](const Entry& entry) { return entry.key == key; });
        // Not found: stop_all() has taken the entry and joins this thread itself.
        if (found == m_entries.end())
            return;
        m_finished.push_back(std::move(found->thread));
        wake = std::move(found->wake);
        m_entries.erase(found);
    }
    // Dropped outside the lock; whoever joins this thread waits for it.
    wake = nullptr;
}

void RuntimeThreads::stop_all() {
    std::vector<Entry> entries;
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        entries.swap(m_entries);
        finished.swap(m_finished);
    }
    m_stopping = true;
    for (auto& entry : entries)
        if (entry.wake)
            entry.wake();
    for (auto& entry : entries)
        finished.push_back(std::move(entry.thread));
    for (auto& thread : finished) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }
}

} // namespace shell
