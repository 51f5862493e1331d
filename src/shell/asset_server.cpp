/*
 * Turns a request path into an asset key, finds the first file that can answer it, and builds the
 * response with its content type and headers. serve_asset normalises the path, then tries a few
 * fallback keys, asking the prefetch before the provider for each. For an HTML page under a
 * configured policy it fills the nonce placeholders before it builds the header, because
 * content_security_policy has to list the very nonces written into the page.
 */
#include "shell/asset_server.h"

#include "shell/app.h"
#include "shell/asset_prefetch.h"
#include "base/percent_decoding.h"
#include "base/utf8.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace shell {
namespace {

// The first suffixes decide by name alone; after them the leading bytes decide for PNG and JPEG,
// so such an image is recognised without a matching suffix. The remaining suffixes come last, and
// an unknown file becomes application/octet-stream.
std::string content_type_for(std::string_view key, const std::vector<std::uint8_t>& body) {
    if (key.ends_with(".html"))
        return "text/html";
    if (key.ends_with(".js") || key.ends_with(".mjs"))
        return "text/javascript";
    if (key.ends_with(".css"))
        return "text/css";
    if (key.ends_with(".svg"))
        return "image/svg+xml";
    static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (body.size() >= 8 && std::equal(std::begin(png), std::end(png), body.begin()))
        return "image/png";
    if (body.size() >= 3 && body[0] == 0xff && body[1] == 0xd8 && body[2] == 0xff)
        return "image/jpeg";
    if (key.ends_with(".json"))
        return "application/json";
    if (key.ends_with(".woff2"))
        return "font/woff2";
    return "application/octet-stream";
}

std::string fresh_nonce() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no random bytes for a page nonce");
    // Base64 turns 16 bytes into 24 characters and EVP_EncodeBlock adds a terminating NUL, hence
    // 25; the returned length leaves the NUL out.
    unsigned char encoded[25];
    int length = EVP_EncodeBlock(encoded, bytes, sizeof bytes);
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
}

// Replaces each occurrence of `placeholder` in `page` with a nonce of its own; returns the nonces used.
std::vector<std::string> fill_nonces(std::string& page, std::string_view placeholder) {
    std::vector<std::string> nonces;
    for (std::size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
        nonces.push_back(fresh_nonce());
        page.replace(at, placeholder.size(), nonces.back());
        at += nonces.back().size();
    }
    return nonces;
}

std::string_view trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string asset_key_for_path(std::string_view raw_path) {
    std::string path = decode_utf8_lossy(percent_decode(raw_path));
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.empty())
        path = "index.html";
    std::string key;
    // Empty and "." components are dropped, so "a//./b/" becomes "/a/b". The last component ends
    // at path.size(), which sets start one past it and ends the loop.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string_view component = std::string_view(path).substr(start, end - start);
        if (!component.empty() && component != ".")
            key += "/" + std::string(component);
        start = end + 1;
    }
    // No component is left for a path such as "//", which is "/" once its trailing slash is cut.
    return key.empty() ? "/index.html" : key;
}

std::string content_security_policy(std::string_view policy, const std::vector<CspHash>& hashes,
                                    const std::vector<std::string>& script_nonces,
                                    const std::vector<std::string>& style_nonces) {
    std::vector<std::pair<std::string, std::vector<std::string>>> directives;
    std::size_t start = 0;
    while (start <= policy.size()) {
        std::size_t end = policy.find(';', start);
        if (end == std::string_view::npos)
            end = policy.size();
        std::string_view part = trim(policy.substr(start, end - start));
        start = end + 1;
        if (part.empty())
            continue;
        std::vector<std::string> words;
        std::size_t w = 0;
        while (w < part.size()) {
            std::size_t next = part.find(' ', w);
            if (next == std::string_view::npos)
                next = part.size();
            if (next > w)
                words.emplace_back(part.substr(w, next - w));
            w = next + 1;
        }
        // part is trimmed and not empty, so it holds at least one word and front() is valid.
        directives.emplace_back(words.front(), std::vector<std::string>(words.begin() + 1, words.end()));
    }
    auto extend = [&](const std::string& name, CspHashKind kind, const std::vector<std::string>& nonces) {
        std::vector<std::string> kind_hashes;
        for (const auto& h : hashes)
            if (h.kind == kind)
                kind_hashes.push_back(h.text);
        // With nothing to add the directive is left alone: creating a script-src here would stop
        // browsers from falling back to default-src for scripts.
        if (nonces.empty() && kind_hashes.empty())
            return;
        auto it = std::find_if(directives.begin(), directives.end(),
                               [&](const auto& d) { return d.first == name; });
        if (it == directives.end()) {
            directives.emplace_back(name, std::vector<std::string>{});
            // emplace_back may move the elements, so the iterator is taken anew.
            it = directives.end() - 1;
        }
        // With the source "https:" and the nonce "abc", script-src becomes "script-src https:
        // 'self' 'nonce-abc'", followed by the hashes.
        auto& sources = it->second;
        if (std::find(sources.begin(), sources.end(), "'self'") == sources.end())
            sources.push_back("'self'");
        for (const auto& nonce : nonces)
            sources.push_back("'nonce-" + nonce + "'");
        sources.insert(sources.end(), kind_hashes.begin(), kind_hashes.end());
    };
    extend("script-src", CspHashKind::Script, script_nonces);
    extend("style-src", CspHashKind::Style, style_nonces);

    std::string header;
    for (const auto& [name, sources] : directives) {
        if (!header.empty())
            header += "; ";
        header += name;
        for (const auto& source : sources)
            header += " " + source;
    }
    return header;
}

AssetResponse serve_asset(const AppContext& context, const std::string& raw_path, AssetPrefetch* prefetch) {
    AssetResponse response;
    std::string key = asset_key_for_path(raw_path);
    std::optional<std::vector<std::uint8_t>> body;
    std::string answered;
    // A request for "/about" tries "/about", "/about.html", "/about/index.html" and at last
    // "/index.html", so an unknown path still gets the entry page, and 404 remains for when that
    // is absent too or there is no provider.
    for (const std::string& candidate :
         {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (!context.assets)
            break;
        // take answers in two layers. An empty outer one means the prefetch cannot answer, so the
        // provider is asked; an outer value that holds nothing means the provider had no such
        // file, and the loop moves to the next candidate without a second read.
        if (auto taken = prefetch ? prefetch->take(candidate) : std::nullopt)
            body = std::move(*taken);
        else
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
    // Typed by the key that answered, not the one requested: "/about" served from "/index.html" is
    // text/html.
    response.mime_type = content_type_for(answered, *body);
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kAppOrigin));
    if (answered.ends_with(".html") && context.config.csp) {
        // Placeholders are filled on this branch alone; without a configured policy the page goes
        // out with its bytes unchanged.
        std::string page(body->begin(), body->end());
        auto script_nonces = fill_nonces(page, kScriptNoncePlaceholder);
        auto style_nonces = fill_nonces(page, kStyleNoncePlaceholder);
        response.headers.emplace_back("Content-Security-Policy",
                                      content_security_policy(*context.config.csp,
                                                              context.assets->page_hashes(answered),
                                                              script_nonces, style_nonces));
        response.body.assign(page.begin(), page.end());
        return response;
    }
    response.body = std::move(*body);
    return response;
}

} // namespace shell
