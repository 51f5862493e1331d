#pragma once

// Keep-awake: while on, a dedicated thread holds a sleep inhibitor. The state is process-wide and
// lock-protected; calls from any thread are served one after another.

#include "base/result.h"

#include <functional>
#include <memory>

namespace host {

// Page command `set_keep_awake`. Turning it off returns once the thread has released its hold and ended.
shell::Result<void> set_keep_awake(bool enabled);

// What the keep-awake thread holds while on; released when destroyed.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
};
using SleepInhibitorFactory = std::function<shell::Result<std::unique_ptr<SleepInhibitor>>()>;

// Replaces how the thread takes its hold (tests); the default asks systemd-logind.
void set_sleep_inhibitor_factory(SleepInhibitorFactory factory);

} // namespace host
