/*
 * Runs a function on a thread with a fixed stack size, waits for it, and turns a failed start or
 * an exception into a WorkerError. build_context_or_exit assembles the context this way and ends
 * the process on failure. The two threads share a ThreadJob on the caller's stack: the join keeps
 * it alive long enough and puts the worker's write of `panic` before the caller's read, so no lock
 * is needed.
 */
#include "host/context_thread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <pthread.h>
#include <string>

namespace host {
namespace {

struct ThreadJob {
    const std::function<void()>* body;
    std::optional<std::string> panic;
};

void* thread_main(void* arg) {
    auto* job = static_cast<ThreadJob*>(arg);
    pthread_setname_np(pthread_self(), kContextThreadName);
    // An exception leaving a thread's entry function would end the process, so its text is kept
    // for the joining thread to report.
    try {
        (*job->body)();
    } catch (const std::exception& e) {
        job->panic = e.what();
    } catch (...) {
        job->panic = "unknown panic";
    }
    return nullptr;
}

std::string os_error_text(int code) { return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"; }

} // namespace

bool run_on_context_thread(const std::function<void()>& body, WorkerError& error) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The pthread calls return their error code instead of setting errno, so rc carries it to the
    // message; a refused stack size skips the creation.
    int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
    ThreadJob job{&body, std::nullopt};
    pthread_t thread{};
    if (rc == 0)
        rc = pthread_create(&thread, &attr, thread_main, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        error = {WorkerFailure::CannotStart, "unable to create thread with 8MiB stack: " + os_error_text(rc)};
        return false;
    }
    pthread_join(thread, nullptr);
    if (job.panic) {
        error = {WorkerFailure::Panicked, *job.panic};
        return false;
    }
    return true;
}

shell::AppContext build_context_or_exit(const config::ContextSource& source, config::AssetValue assets) {
    // Filled by the worker, and read only after success has been checked.
    std::optional<shell::AppContext> context;
    WorkerError error;
    bool ok = run_on_context_thread(
        [&] { context.emplace(config::assemble_app_context(source, std::move(assets))); }, error);
    if (!ok) {
        if (error.kind == WorkerFailure::CannotStart)
            std::fprintf(stderr, "%s\n", error.message.c_str());
        else
            std::fprintf(stderr,
                         "thread '%s' panicked: the window-shell framework's generated context panicked during "
                         "creation: %s\n",
                         kContextThreadName, error.message.c_str());
        std::fflush(stderr);
        // _Exit runs no destructors and no atexit handlers.
        std::_Exit(101);
    }
    return std::move(*context);
}

} // namespace host
