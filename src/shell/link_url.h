#pragma once

// Absolute URLs as links carry them. A scheme that browsers do not know (the app's own) is read by the URL
// standard's rules for such schemes, keeping host and path as written; web and file links are read with
// GLib's GUri. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct LinkUrl {
    std::string scheme; // lower case
    std::optional<std::string> host;
    std::string path;
    std::optional<std::string> query; // still percent-encoded
    std::string normalized;           // the whole link as the parser writes it back
};

// Leading and trailing blanks and control characters are dropped and tabs and line breaks removed first,
// as browsers do; nothing when the rest is not an absolute URL.
std::optional<LinkUrl> parse_link_url(std::string_view text);

} // namespace shell
