#pragma once

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Pure functions; any thread.

#include <cstddef>
#include <string_view>

namespace rpc {

// Length of the UTF-8 sequence that starts at text[i] when it is well formed, else 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

bool is_valid_utf8(std::string_view text);

} // namespace rpc
