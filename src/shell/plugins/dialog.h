#pragma once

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

} // namespace shell::plugins
