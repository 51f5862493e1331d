#pragma once

// The deep-link service: links of the registered schemes given on the command line. The start's own
// link is the current one from the build on; a later launch's links (handed over by the single-instance
// service) replace it and are announced with "deep-link://new-url". Built on the UI thread;
// current_links may be called from any thread.

#include "shell/plugin.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace shell::plugins {

class DeepLinkPlugin final : public Plugin {
public:
    // `start_args` stands in for this process's own command line (tests); by default it is read at build.
    explicit DeepLinkPlugin(std::optional<std::vector<std::string>> start_args = std::nullopt)
        : m_start_args(std::move(start_args)) {}

    std::string name() const override { return "deep-link"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;

    const Json& settings() const { return m_settings; }

    // The links of a launch's arguments (program name first): when there are any, they become the current
    // links and are emitted as "deep-link://new-url" with the list of link texts.
    void handle_cli_arguments(App& app, const std::vector<std::string>& args);

    // The start's link, or the last ones announced; nothing when no link has come.
    std::optional<std::vector<std::string>> current_links() const;

    // `args` (program name first) without the links of the registered schemes: what a relaunch repeats,
    // so that the link that opened the app is not opened again.
    std::vector<std::string> without_links(std::vector<std::string> args) const;

private:
    bool is_link(const std::string& arg) const;
    std::vector<std::string> links_in(const std::vector<std::string>& args) const;

    Json m_settings;
    std::optional<std::vector<std::string>> m_start_args;
    std::vector<std::string> m_schemes;
    mutable std::mutex m_mutex;
    std::optional<std::vector<std::string>> m_current;
};

} // namespace shell::plugins
