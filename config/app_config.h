#pragma once

// The application's fixed configuration and the assembly of the AppContext the framework is built with.

#include "shell/assets.h"
#include "shell/context.h"

#include <memory>
#include <string>
#include <vector>

namespace config {

inline constexpr const char* kProductName = "Tavrelin";
// The version of the build (the project version in CMakeLists.txt), in its own file so that a test can link
// the program once more with a higher one.
extern const char* const kVersion;
inline constexpr const char* kIdentifier = "io.halvorn.tavrelin";
inline constexpr const char* kCsp = "default-src 'self'; style-src 'self' 'unsafe-inline'";
inline constexpr const char* kUpdaterEndpoint = "https://code.halvorn.example/halvorn/tavrelin-release/"
                                                "releases/download/desktop-channel-stable/latest.json";
// Base64 of the minisign public-key file that verifies every update package.
inline constexpr const char* kUpdaterPubkey = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgREJDMTQ5Q0"
                                              "YyN0JDMkU0NQpSV1JGTHJ3bnowbkIyNzVWa0xKR3BnS21pRTk5"
                                              "SGdiTVZXRXM0UjQyL3UwcHYyMWxHMSt2VHQxRwo=";

// The constant texts that are parsed while the context is assembled; tests replace them to reach the
// failure paths.
struct ContextSource {
    std::string version = kVersion;
    std::string dev_server_url = "http://localhost:5173/";
    std::string window_pattern = "main";
};

// The asset provider handed from the entry thread to the assembly thread.
using AssetValue = std::shared_ptr<const shell::AssetProvider>;

// The provider over the table embedded at build time.
AssetValue embedded_asset_value();

// Assembles the context in its fixed order; throws when a parsed constant does not parse. `trace`, when
// given, receives the name of each step as it completes.
shell::AppContext assemble_app_context(const ContextSource& source, AssetValue assets,
                                       std::vector<std::string>* trace = nullptr);

inline shell::AppContext build_app_context(AssetValue assets) {
    return assemble_app_context({}, std::move(assets));
}

shell::WindowDefinition main_window_definition();

} // namespace config
