#pragma once

// The framework commands granted to the page: exactly these, to window "main", for local pages only.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "shell/capability.h"

namespace config {

inline constexpr std::array<const char*, 11> kGrantedCommands = {
    "plugin:app|version",
    "plugin:deep-link|get_current",
    "plugin:dialog|open",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:process|restart",
    "plugin:updater|check",
    "plugin:updater|download",
    "plugin:updater|download_and_install",
    "plugin:updater|install",
    "plugin:webview|set_webview_zoom",
};

std::map<std::string, std::vector<shell::ResolvedCommand>> resolved_grant(const std::string& window_pattern);

} // namespace config
