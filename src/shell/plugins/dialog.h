#pragma once

// The dialog plugin: `open` shows the native open dialog (folders or files, one or several, with a title,
// filters and a starting path) over the calling window. Runs on the UI thread.

#include "shell/backend.h"
#include "shell/plugin.h"

namespace shell::plugins {

class DialogPlugin final : public Plugin {
public:
    std::string name() const override { return "dialog"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;

    const Json& settings() const { return m_settings; }

private:
    Json m_settings;
};

// Reads the page's `options` object (absent or null means the defaults).
Result<OpenDialogOptions> read_open_dialog_options(const Json& options);
// The page's answer: null when cancelled, the list when several were allowed, else the one path.
Json open_dialog_answer(const OpenDialogOptions& options, const std::vector<std::string>& paths);

} // namespace shell::plugins
