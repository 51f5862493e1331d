/*
 * Builds the AppContext the framework starts from, in one straight pass. Plain settings and the
 * development URL go into a local AppConfig, which is then moved into the context; package data,
 * authority, icon and page scripts follow. A URL or version that does not parse leaves as
 * std::invalid_argument, so the caller gets no half-filled context. Each stage reports to the
 * optional trace only once it is done, so after a throw the last entry shows how far assembly
 * came.
 */
#include "config/app_config.h"

#include <glib.h>
#include <stdexcept>

#include "config/capability_grant.h"
#include "config/page_scripts.h"

namespace config {
namespace {

void step(std::vector<std::string>* trace, const char* name) {
    if (trace)
        trace->emplace_back(name);
}

// The 32-pixel application mark: a rounded teal square with a light bar, drawn rather than shipped.
shell::Icon default_icon() {
    shell::Icon icon{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint8_t* px = &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
            int dx = x < 6 ? 6 - x : (x > 25 ? x - 25 : 0);
            int dy = y < 6 ? 6 - y : (y > 25 ? y - 25 : 0);
            // dx and dy measure how far the pixel lies outside the 6..25 core, so only corners
            // have both above zero. Pixel (2,2) gives 16 + 16 = 32 and stays; (1,2) gives 25 + 16
            // = 41 and is cut.
            bool inside = dx * dx + dy * dy <= 36;
            bool bar = (y >= 8 && y <= 11 && x >= 8 && x <= 23) || (x >= 14 && x <= 17 && y >= 8 && y <= 24);
            px[0] = bar ? 240 : 18;
            px[1] = bar ? 250 : 148;
            px[2] = bar ? 248 : 136;
            // Only alpha depends on the outline: cut corners keep their teal bytes but are fully
            // transparent.
            px[3] = inside ? 255 : 0;
        }
    }
    return icon;
}

// Only checks the text and drops the parsed result. GLib accepts absolute URIs only, so a bare
// "index.html" throws too.
void parse_url_or_throw(const std::string& text) {
    GError* error = nullptr;
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error);
    if (!uri) {
        // Copied before g_clear_error frees the error that owns the message.
        std::string message = error ? error->message : "invalid URL";
        g_clear_error(&error);
        throw std::invalid_argument("invalid development server URL: " + message);
    }
    g_uri_unref(uri);
}

} // namespace

shell::WindowDefinition main_window_definition() {
    shell::WindowDefinition window;
    // Also the default window_pattern in ContextSource, from which the grant is resolved; check
    // that pattern when changing the label.
    window.label = "main";
    window.url = "index.html";
    window.title = kProductName;
    window.width = 1200.0;
    window.height = 780.0;
    window.min_width = 880.0;
    window.min_height = 620.0;
    return window;
}

shell::AppContext assemble_app_context(const ContextSource& source, AssetValue assets,
                                       std::vector<std::string>* trace) {
    shell::AppConfig cfg;
    cfg.product_name = kProductName;
    cfg.version = source.version;
    cfg.identifier = kIdentifier;
    step(trace, "identity");

    cfg.windows = {main_window_definition()};
    step(trace, "windows");

    cfg.csp = kCsp;
    cfg.inject_global_api = true;
    step(trace, "security");

    parse_url_or_throw(source.dev_server_url);
    cfg.dev_server_url = source.dev_server_url;
    cfg.frontend_dir = "../dist";
    step(trace, "development");

    cfg.bundle_icons = {"icons/32x32.png",   "icons/64x64.png", "icons/128x128.png",
                        "icons/256x256.png", "icons/icon.icns", "icons/icon.ico"};
    step(trace, "installer");

    shell::Json deep_link = shell::Json::object();
    deep_link["desktop"] = shell::Json{{"schemes", {"tavrelin"}}};
    cfg.plugin_settings["deep-link"] = deep_link;
    cfg.plugin_settings["updater"] =
        shell::Json{{"endpoints", shell::Json::array({kUpdaterEndpoint})}, {"pubkey", kUpdaterPubkey}};
    step(trace, "plugins");
    step(trace, "config");

    shell::AppContext context;
    // cfg is empty of meaning after this move, so every setting must be made above.
    context.config = std::move(cfg);
    context.assets = std::move(assets);
    step(trace, "assets");

    // The configuration already holds this version as raw text; a bad one is noticed only here,
    // with "assets" as the last trace entry.
    auto version = shell::SemVer::parse(source.version);
    if (!version)
        throw std::invalid_argument(version.error());
    context.package_info = shell::PackageMetadata{kProductName, *version, "",
                                                  "tavrelin self-custodial prediction-market trading agent",
                                                  "tavrelin-desktop"};
    step(trace, "package");

    auto grant = resolved_grant(source.window_pattern);
    step(trace, "grant");
    context.authority = std::make_shared<shell::Authority>(std::move(grant));
    step(trace, "authority");

    context.default_window_icon = default_icon();
    context.global_api_scripts.scripts = global_api_scripts();
    step(trace, "context");
    return context;
}

} // namespace config
