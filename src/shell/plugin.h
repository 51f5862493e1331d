#pragma once

#include <string>

#include "base/json.h"
#include "shell/page_call.h"
#include "base/result.h"

namespace shell {

class App;

// A framework plugin: initialised at build time, in registration order, with the settings stored under
// its name in the configuration (or null). Its page commands are "plugin:NAME|COMMAND".
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;
    virtual Result<void> initialize(App& app, const Json& settings) = 0;
    // Handles `command` (the part after "|"); returns false when the plugin has no such command.
    // Runs on the UI thread; may answer later from any thread.
    virtual bool handle(App&, const std::string& /*command*/, PageCall& /*call*/) { return false; }
    // Runs once when the application exits, after the host's exit handler.
    virtual void on_exit(App&) {}
};

} // namespace shell
