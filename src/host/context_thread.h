#pragma once

// Assembles the AppContext on a worker thread with an 8 MiB stack, as the build requires.

#include <cstddef>
#include <functional>

#include "config/app_config.h"
#include "shell/context.h"
#include "base/result.h"

namespace host {

inline constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;
inline constexpr const char* kContextThreadName = "gen-context";

// Runs `body` on a new thread with a stack of exactly kContextThreadStack bytes and waits for it. The error
// side says why the thread could not run or how the body failed.
enum class WorkerFailure { CannotStart, Panicked };
struct WorkerError {
    WorkerFailure kind;
    std::string message;
};
bool run_on_context_thread(const std::function<void()>& body, WorkerError& error);

// Assembles the context on the worker thread; on failure writes the stop line on standard error and ends
// the process with exit status 101.
shell::AppContext build_context_or_exit(const config::ContextSource& source, config::AssetValue assets);

} // namespace host
