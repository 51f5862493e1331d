#include "host/keep_awake.h"

#include "platform/os_error.h"
#include "platform/sleep_inhibitor.h"

#include <future>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace host {
namespace {

// "tavrelin-keep-awake", cut to the 15 characters a Linux thread name may have.
constexpr const char* kThreadName = "tavrelin-keep-a";

class LogindInhibitor final : public SleepInhibitor {
public:
    explicit LogindInhibitor(int fd) : m_fd(fd) {}
    ~LogindInhibitor() override { platform::release_sleep_inhibitor(m_fd); }

private:
    int m_fd;
};

shell::Result<std::unique_ptr<SleepInhibitor>> logind_inhibitor() {
    auto fd = platform::take_sleep_inhibitor("Tavrelin", "Agents are running");
    if (!fd)
        return std::move(fd).take_error();
    return std::unique_ptr<SleepInhibitor>(std::make_unique<LogindInhibitor>(*fd));
}

// While on: the sending end of the stop channel (dropping the promise is the stop signal) and the thread.
struct KeepAwakeWorker {
    std::promise<void> stop;
    std::thread thread;
};

void stop_worker(KeepAwakeWorker worker);

struct KeepAwakeState {
    // A process that ends with the hold still on (any exit that skipped the exit path) lets it go here: a
    // thread still joinable at destruction would abort the process.
    ~KeepAwakeState() {
        if (worker)
            stop_worker(std::move(*worker));
    }
    std::mutex mutex;
    bool poisoned = false;
    std::optional<KeepAwakeWorker> worker;
    SleepInhibitorFactory factory = logind_inhibitor;
};

KeepAwakeState& keep_awake_state() {
    static KeepAwakeState state;
    return state;
}

// Takes the hold, reports whether it was taken, keeps it until the channel closes, then lets it go.
void keep_awake_thread_main(std::future<void> stop, std::promise<shell::Result<void>> taken,
                            SleepInhibitorFactory factory) {
    ::pthread_setname_np(::pthread_self(), kThreadName);
    auto inhibitor = factory();
    if (!inhibitor) {
        taken.set_value(std::move(inhibitor).take_error());
        return;
    }
    taken.set_value(shell::ok());
    stop.wait();
    inhibitor->reset();
}

shell::Result<void> start_worker(KeepAwakeState& state) {
    KeepAwakeWorker worker;
    std::promise<shell::Result<void>> taken;
    auto taken_answer = taken.get_future();
    try {
        worker.thread =
            std::thread(keep_awake_thread_main, worker.stop.get_future(), std::move(taken), state.factory);
    } catch (const std::system_error& e) {
        // The OS error's own wording, as every other host message gives it.
        return shell::make_error("could not start the keep-awake thread: " +
                                 platform::os_error_text(e.code().value()));
    }
    // A request the system refused is reported, not answered as success with nothing in force.
    auto result = taken_answer.get();
    if (!result) {
        worker.thread.join();
        return shell::make_error("could not keep the system awake: " + result.error());
    }
    state.worker = std::move(worker);
    return shell::ok();
}

void stop_worker(KeepAwakeWorker worker) {
    { auto closing = std::move(worker.stop); }
    worker.thread.join();
}

} // namespace

shell::Result<void> set_keep_awake(bool enabled) {
    auto& state = keep_awake_state();
    std::lock_guard lock(state.mutex);
    if (state.poisoned)
        return shell::make_error("keep-awake state is poisoned");
    std::optional<KeepAwakeWorker> worker = std::exchange(state.worker, std::nullopt);
    try {
        if (enabled && !worker)
            return start_worker(state);
        if (enabled)
            state.worker = std::move(worker);
        else if (worker)
            stop_worker(std::move(*worker));
    } catch (...) {
        // Whatever failed half-way leaves the state unknown; later calls refuse rather than guess.
        state.poisoned = true;
        return shell::make_error("keep-awake state is poisoned");
    }
    return shell::ok();
}

void set_sleep_inhibitor_factory(SleepInhibitorFactory factory) {
    auto& state = keep_awake_state();
    std::lock_guard lock(state.mutex);
    state.factory = factory ? std::move(factory) : logind_inhibitor;
}

} // namespace host
