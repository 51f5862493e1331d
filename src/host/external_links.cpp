/*
 * Hands a URL to an opener only after its text passes two checks in order: an http or https prefix
 * in any letter case, then no control characters. The one-argument overload supplies the
 * platform's opener and goes through the same checks.
 */
#include "host/external_links.h"

#include "platform/opener.h"
#include "shell/ascii_case.h"

namespace host {
namespace {

bool has_web_prefix(const std::string& url) {
    return shell::starts_with_ignoring_ascii_case(url, "https://") ||
           shell::starts_with_ignoring_ascii_case(url, "http://");
}

// U+0000–U+001F and U+007F–U+009F. The text is UTF-8: U+0080–U+009F are the two bytes C2 80–C2 9F.
bool has_control_character(const std::string& url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative without this cast and compare
        // below 0x20, refusing any URL with non-ASCII text.
        auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < url.size()) {
            auto next = static_cast<unsigned char>(url[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

} // namespace

shell::Result<void> open_external_url(const std::string& url, const UrlOpener& opener) {
    if (!has_web_prefix(url))
        return shell::make_error("refusing to open a non-web URL: " + url);
    if (has_control_character(url))
        return shell::make_error("refusing to open a URL containing control characters");
    if (auto opened = opener(url); !opened)
        return shell::make_error("could not open the browser: " + opened.error());
    return shell::ok();
}

shell::Result<void> open_external_url(const std::string& url) {
    return open_external_url(url, platform::open_uri);
}

} // namespace host
