#pragma once

// The process plugin: `restart` answers the page, then asks the app to exit and start again. The new
// instance starts after the exit clean-up (run_application relaunches it with the original arguments);
// the single-instance socket is released at exit, so the new start does not hand over to the dying one.
// Runs on the UI thread.

#include "shell/plugin.h"

namespace shell::plugins {

class ProcessPlugin final : public Plugin {
public:
    std::string name() const override { return "process"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;
    void on_exit(App& app) override;

    const Json& settings() const { return m_settings; }

private:
    Json m_settings;
};

} // namespace shell::plugins
