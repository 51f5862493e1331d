#include "shell/runtime.h"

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
    m_guard.reset();
    m_io.stop();
    for (auto& worker : m_workers)
        if (worker.joinable())
            worker.join();
    m_blocking.stop();
    m_blocking.join();
}

} // namespace shell
