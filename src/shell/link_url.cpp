/*
 * Parses a link into its parts and writes it back as normalised text, or returns nothing when it
 * has no scheme or is malformed. parse_link_url cleans the text, reads and lowercases the scheme,
 * and picks one of two routes: special schemes go whole to GUri through parse_special, while
 * others reach parse_non_special without their scheme and are taken apart by hand. There the user
 * information, path, query and fragment pass through encode with the set for their place before
 * normalized is put together from them.
 */
#include "shell/link_url.h"

#include "shell/ascii_case.h"

#include <arpa/inet.h>
#include <glib.h>
#include <vector>

namespace shell {
namespace {

std::string prepare(std::string_view text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a blank.
    auto is_c0_or_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_c0_or_blank(text.back()))
        text.remove_suffix(1);
    // Tabs and line breaks are removed from inside the text as well, so a link wrapped over two
    // lines is read as one.
    std::string out;
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

// The percent-encode sets of the URL standard; every byte above 0x7E is in all of them.
enum class EncodeSet { C0Control, Fragment, Query, Path, Userinfo };

bool in_set(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7E)
        return true;
    auto any_of = [c](std::string_view chars) {
        return chars.find(static_cast<char>(c)) != std::string_view::npos;
    };
    // None of the sets holds "%", so escapes already in the text stay as they are and a second
    // encoding changes nothing: as a path segment, "a b%20" becomes "a%20b%20".
    switch (set) {
    case EncodeSet::C0Control:
        return false;
    case EncodeSet::Fragment:
        return any_of(" \"<>`");
    case EncodeSet::Query:
        return any_of(" \"#<>");
    case EncodeSet::Path:
        return any_of(" \"#<>?^`{}");
    case EncodeSet::Userinfo:
        return any_of(" \"#<>?^`{}/:;=@[\\]|");
    }
    return false;
}

std::string encode(std::string_view text, EncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (in_set(c, set)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

bool is_single_dot(std::string_view segment) {
    return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
    return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
           equals_ignoring_ascii_case(segment, "%2e.") || equals_ignoring_ascii_case(segment, "%2e%2e");
}

// A host of a non-special URL: an IPv6 address in brackets, or an opaque host kept as written (percent
// escapes are not decoded, letter case is kept).
std::optional<std::string> parse_opaque_host(std::string_view text) {
    if (text.starts_with('[')) {
        if (!text.ends_with(']'))
            return std::nullopt;
        std::string inner(text.substr(1, text.size() - 2));
        in6_addr address{};
        if (::inet_pton(AF_INET6, inner.c_str(), &address) != 1)
            return std::nullopt;
        // Written back in inet_ntop's short form, so two spellings of one address give the same
        // host: "[0:0:0:0:0:0:0:1]" becomes "[::1]".
        char written[INET6_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET6, &address, written, sizeof written);
        return "[" + std::string(written) + "]";
    }
    // The length is given because the set starts with a NUL, at which a view built from the
    // literal alone would end, leaving it empty.
    constexpr std::string_view kForbidden("\0\t\n\r #/:<>?@[\\]^|", 17);
    if (text.find_first_of(kForbidden) != std::string_view::npos)
        return std::nullopt;
    return encode(text, EncodeSet::C0Control);
}

// Links of the app's own schemes, parsed and written back as a browser's URL parser does for a scheme it
// does not know: host and path stay as written, so "sk%69lls" is not the host "skills".
std::optional<LinkUrl> parse_non_special(std::string_view s, std::string scheme) {
    LinkUrl link;
    link.scheme = std::move(scheme);
    std::string username, password;
    std::optional<int> port;
    std::size_t rest_at = 0; // where the path begins
    bool opaque = false;
    std::string authority_text;

    if (s.starts_with("//")) {
        std::size_t end = s.find_first_of("/?#", 2);
        if (end == std::string_view::npos)
            end = s.size();
        std::string_view authority = s.substr(2, end - 2);
        std::string_view host_port = authority;
        // The last "@" splits, so earlier ones belong to the user information: "a@b@host" has the
        // host "host" and the username "a%40b".
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            std::string_view userinfo = authority.substr(0, at);
            host_port = authority.substr(at + 1);
            if (host_port.empty())
                return std::nullopt;
            auto colon = userinfo.find(':');
            username = encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
            if (colon != std::string_view::npos)
                password = encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
        }
        // The port's colon is the first one outside brackets, so "[::1]:80" splits into "[::1]"
        // and 80 while the address keeps its own colons.
        std::size_t colon = std::string_view::npos;
        bool in_brackets = false;
        for (std::size_t k = 0; k < host_port.size() && colon == std::string_view::npos; ++k) {
            if (host_port[k] == '[')
                in_brackets = true;
            else if (host_port[k] == ']')
                in_brackets = false;
            else if (host_port[k] == ':' && !in_brackets)
                colon = k;
        }
        std::string_view host_text = host_port.substr(0, colon);
        if (colon != std::string_view::npos) {
            if (host_text.empty())
                return std::nullopt;
            std::string_view digits = host_port.substr(colon + 1);
            int value = 0;
            for (char c : digits) {
                if (!is_digit(c))
                    return std::nullopt;
                value = value * 10 + (c - '0');
                // Checked after each digit, so value never exceeds 655359 and cannot overflow,
                // however many digits there are.
                if (value > 65535)
                    return std::nullopt;
            }
            // "host:" leaves the port unset and loses its colon in normalized; "host:080" is
            // written back as "host:80".
            if (!digits.empty())
                port = value;
        }
        auto host = parse_opaque_host(host_text);
        if (!host)
            return std::nullopt;
        link.host = std::move(*host);
        rest_at = end;
    } else if (!s.starts_with('/')) {
        // Neither "//" nor "/" follows the scheme, as in "mailto:a/../b": the path is a single
        // text whose dots and slashes are not resolved.
        opaque = true;
    }

    std::size_t path_end = s.find_first_of("?#", rest_at);
    if (path_end == std::string_view::npos)
        path_end = s.size();
    std::string_view path_text = s.substr(rest_at, path_end - rest_at);
    if (opaque) {
        link.path = encode(path_text, EncodeSet::C0Control);
    } else if (!path_text.empty()) {
        // path_text begins with "/"; "." and ".." segments (also when percent-encoded) are resolved.
        std::vector<std::string> segments;
        std::string_view remaining = path_text.substr(1);
        while (true) {
            auto slash = remaining.find('/');
            std::string_view segment = remaining.substr(0, slash);
            bool last = slash == std::string_view::npos;
            if (is_double_dot(segment)) {
                // ".." removes the segment before it and does nothing at the root. In last place
                // it also leaves an empty segment, so the path ends in a slash: "/a/b/.." becomes
                // "/a/".
                if (!segments.empty())
                    segments.pop_back();
                if (last)
                    segments.emplace_back();
            } else if (is_single_dot(segment)) {
                if (last)
                    segments.emplace_back();
            } else {
                segments.push_back(encode(segment, EncodeSet::Path));
            }
            if (last)
                break;
            remaining.remove_prefix(slash + 1);
        }
        for (const auto& segment : segments)
            link.path += "/" + segment;
        // For "sk:/.//x" the segments are "" and "x", which join to "//x"; behind "sk:" that would
        // read as the host "x", so the path becomes "/.//x".
        if (!link.host && segments.size() > 1 && segments.front().empty())
            link.path = "/." + link.path;
    }

    std::optional<std::string> fragment;
    // The path ended at whichever of "?" and "#" came first, so a "?" behind the "#" belongs to
    // the fragment. An empty query is still set, and "sk:a?" keeps its "?".
    if (path_end < s.size() && s[path_end] == '?') {
        std::size_t hash = s.find('#', path_end);
        std::size_t query_end = hash == std::string_view::npos ? s.size() : hash;
        link.query = encode(s.substr(path_end + 1, query_end - path_end - 1), EncodeSet::Query);
        path_end = query_end;
    }
    if (path_end < s.size())
        fragment = encode(s.substr(path_end + 1), EncodeSet::Fragment);

    link.normalized = link.scheme + ":";
    if (link.host) {
        link.normalized += "//";
        if (!username.empty() || !password.empty())
            link.normalized += username + (password.empty() ? "" : ":" + password) + "@";
        link.normalized += *link.host;
        if (port)
            link.normalized += ":" + std::to_string(*port);
    }
    // "/." keeps a path that begins with an empty segment from reading as an authority.
    link.normalized += link.path;
    if (link.query)
        link.normalized += "?" + *link.query;
    if (fragment)
        link.normalized += "#" + *fragment;
    return link;
}

// Web and file links: GUri's reading is enough, as only their scheme is ever looked at.
std::optional<LinkUrl> parse_special(const std::string& prepared) {
    GUri* uri = g_uri_parse(
        prepared.c_str(),
        static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_PARSE_RELAXED),
        nullptr);
    if (!uri)
        return std::nullopt;
    LinkUrl link;
    // The getters return strings that uri owns, so they are copied into link before g_uri_unref.
    link.scheme = g_uri_get_scheme(uri);
    if (const char* host = g_uri_get_host(uri))
        link.host = host;
    link.path = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri))
        link.query = query;
    // GUri reads "http://a;b/" as host "a" with path ";b/", which it then refuses to write back (a
    // null string). Such a link keeps its text as written.
    bool writable = !link.host || link.path.empty() || link.path.front() == '/';
    char* whole = writable ? g_uri_to_string(uri) : nullptr;
    // The string from g_uri_to_string belongs to the caller and is copied before it is freed;
    // g_free accepts the null that stands for a link not written back.
    link.normalized = whole ? whole : prepared;
    g_free(whole);
    g_uri_unref(uri);
    return link;
}

} // namespace

std::optional<LinkUrl> parse_link_url(std::string_view text) {
    std::string prepared = prepare(text);
    if (prepared.empty() || !is_alpha(prepared.front()))
        return std::nullopt;
    std::size_t colon = 0;
    while (colon < prepared.size() &&
           (is_alpha(prepared[colon]) || is_digit(prepared[colon]) || prepared[colon] == '+' ||
            prepared[colon] == '-' || prepared[colon] == '.'))
        ++colon;
    // The scheme characters must run right up to a colon: "page.html" reaches the end without one
    // and "a/b:c" stops at the slash, so both are refused.
    if (colon == prepared.size() || prepared[colon] != ':')
        return std::nullopt;
    // is_special_scheme compares exactly, so the scheme is lowercased first and "HTTPS:" takes the
    // GUri route too.
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i)
        scheme += ascii_lower(prepared[i]);
    if (is_special_scheme(scheme))
        return parse_special(prepared);
    return parse_non_special(std::string_view(prepared).substr(colon + 1), std::move(scheme));
}

} // namespace shell
