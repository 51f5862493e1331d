#include "shell/link_url.h"

#include <glib.h>

namespace shell {
namespace {

std::string prepare(std::string_view text) {
    auto is_c0_or_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_c0_or_blank(text.back()))
        text.remove_suffix(1);
    std::string out;
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

} // namespace

std::optional<LinkUrl> parse_link_url(std::string_view text) {
    std::string prepared = prepare(text);
    GUri* uri = g_uri_parse(
        prepared.c_str(),
        static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_PARSE_RELAXED),
        nullptr);
    if (!uri)
        return std::nullopt;
    LinkUrl link;
    link.scheme = g_uri_get_scheme(uri);
    if (const char* host = g_uri_get_host(uri))
        link.host = host;
    link.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri))
        link.query = query;
    char* whole = g_uri_to_string(uri);
    link.normalized = whole;
    g_free(whole);
    g_uri_unref(uri);
    return link;
}

} // namespace shell
