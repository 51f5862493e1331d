#pragma once

// The single-instance service. At build time it claims the per-user socket
// `<runtime folder>/<identifier>.instance`: a start that finds a running copy of the same user hands it
// `{args, cwd}` as one JSON line and ends with status 0 before any window exists. The first copy listens
// on the app's io threads and runs the callback on the UI thread for each hand-over.
// Built and called on the UI thread (release() too); the listener itself runs on the io threads.

#include "shell/plugin.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::plugins {

class SingleInstancePlugin final : public Plugin {
public:
    using SecondInstanceCallback = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;
    explicit SingleInstancePlugin(SecondInstanceCallback callback) : m_callback(std::move(callback)) {}
    ~SingleInstancePlugin() override;

    std::string name() const override { return "single-instance"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;
    void on_exit(App& app) override;

    const Json& settings() const { return m_settings; }

    // Stops listening and removes the socket, so that a new start (a restart) becomes the first copy.
    void release();

    struct Server;

private:
    Json m_settings;
    SecondInstanceCallback m_callback;
    std::shared_ptr<Server> m_server;
};

// The line a later start sends: {"args":[...],"cwd":"..."}.
std::string second_instance_message(const std::vector<std::string>& args, const std::string& cwd);

} // namespace shell::plugins
