#include "shell/asset_server.h"

#include <optional>
#include <string_view>

namespace shell {
namespace {

std::string content_type_for(std::string_view key, const std::vector<std::uint8_t>& body) {
    auto ends_with = [&](std::string_view suffix) {
        return key.size() >= suffix.size() && key.substr(key.size() - suffix.size()) == suffix;
    };
    if (ends_with(".html"))
        return "text/html";
    if (ends_with(".js") || ends_with(".mjs"))
        return "text/javascript";
    if (ends_with(".css"))
        return "text/css";
    if (ends_with(".svg"))
        return "image/svg+xml";
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (body.size() >= 8 && std::equal(std::begin(png), std::end(png), body.begin()))
        return "image/png";
    if (body.size() >= 3 && body[0] == 0xff && body[1] == 0xd8 && body[2] == 0xff)
        return "image/jpeg";
    if (ends_with(".json"))
        return "application/json";
    if (ends_with(".woff2"))
        return "font/woff2";
    return "application/octet-stream";
}

} // namespace

AssetResponse serve_asset(const AppContext& context, const std::string& raw_path) {
    AssetResponse response;
    std::string path = raw_path;
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.empty())
        path = "index.html";
    std::string key = path.front() == '/' ? path : "/" + path;

    std::optional<std::vector<std::uint8_t>> body;
    std::string answered;
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (!context.assets)
            break;
        body = context.assets->get(candidate);
        if (body) {
            answered = candidate;
            break;
        }
    }
    if (!body) {
        response.status = 404;
        response.mime_type = "text/plain";
        return response;
    }
    response.mime_type = content_type_for(answered, *body);
    response.headers.emplace_back("Access-Control-Allow-Origin", "app://localhost");
    if (response.mime_type == "text/html" && context.config.csp)
        response.headers.emplace_back("Content-Security-Policy", *context.config.csp);
    response.body = std::move(*body);
    return response;
}

} // namespace shell
