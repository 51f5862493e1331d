#pragma once

// The record the application is built with. Assembled once at start (config/), read-only afterwards and
// shared by every thread without locking.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/assets.h"
#include "shell/capability.h"
#include "base/json.h"
#include "shell/semver.h"

namespace shell {

// The framework's window description; only the keys the host sets differ from these defaults.
struct WindowDefinition {
    std::string label = "main";
    std::string url = "index.html";
    std::string title;
    double width = 800.0;
    double height = 600.0;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<double> x;
    std::optional<double> y;
    bool center = false;
    bool create = true;
    bool visible = true;
    bool focus = true;
    bool decorations = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
    bool drag_drop_enabled = true;
    bool zoom_hotkeys_enabled = false;
    bool incognito = false;
};

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowDefinition> windows;
    std::optional<std::string> csp;
    std::optional<std::string> dev_csp;
    std::optional<std::string> dev_server_url;
    std::optional<std::string> frontend_dir;
    bool inject_global_api = true;
    std::vector<std::string> bundle_icons;
    // Plugin settings by plugin key, in key order.
    std::map<std::string, Json> plugin_settings;
};

struct PackageMetadata {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string crate_name;
};

// The window icon as raw 8-bit RGBA.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// The page scripts injected at document start, in order: the core bridge first, then each plugin's.
struct GlobalApiScripts {
    std::vector<std::string> scripts;
};

struct AppContext {
    AppConfig config;
    PackageMetadata package_info;
    Icon default_window_icon;
    std::shared_ptr<const Authority> authority;
    std::shared_ptr<const AssetProvider> assets;
    GlobalApiScripts global_api_scripts;
};

} // namespace shell
