#pragma once

// Reading JSON text written by JavaScript. JSON.stringify writes a string cut inside a surrogate pair (text
// cut inside an emoji) as a lone surrogate escape such as "\ud83d": valid JSON text, but not a Unicode
// string, so the parser refuses it. Here each lone surrogate reads as U+FFFD instead. Every parse here has
// a nesting limit, checked without recursion. Pure; any thread.

#include "base/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The code unit of the \uXXXX escape whose backslash is at text[at], when its four digits are hex.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at);

// `text` with every lone surrogate escape inside a string replaced by \uFFFD; nothing when it has none.
std::optional<std::string> replace_lone_surrogates(std::string_view text);

// Arrays and objects nested deeper than this are refused while parsing: copying, printing or comparing
// such a value recurses once per level and would overflow the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses `text` as one JSON value; a discarded value when it is not JSON or nests deeper than
// `max_depth` (less than kMaxJsonDepth for a value read out of a larger one, whose levels count too).
Json parse_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// As parse_json, reading lone surrogates as U+FFFD.
Json parse_js_json(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

} // namespace shell
