#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/plugin.h"

namespace shell::plugins {

class SingleInstancePlugin final : public Plugin {
public:
    using SecondInstanceCallback = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;
    explicit SingleInstancePlugin(SecondInstanceCallback callback) : m_callback(std::move(callback)) {}

    std::string name() const override { return "single-instance"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;

    const Json& settings() const { return m_settings; }

private:
    Json m_settings;
    SecondInstanceCallback m_callback;
};

} // namespace shell::plugins
