#pragma once

// Percent escapes in URL text, as a URL's path or query carries them. Pure functions; any thread.

#include <string>
#include <string_view>

namespace shell {

// Each %XX escape (hex digits of either case) becomes its byte; a broken escape stays as written. The result
// is bytes: whether they are UTF-8 is the caller's question.
std::string percent_decode(std::string_view text);

} // namespace shell
