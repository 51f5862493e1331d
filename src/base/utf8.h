#pragma once

// UTF-8 as the host reads it from outside, in two behaviours: strict (pipe lines and values from the runtime
// must be well formed: no overlong forms, no surrogates, nothing above U+10FFFF) and lossy (log files,
// links and asset paths, where each ill-formed sequence becomes U+FFFD). One decoder serves both. Pure
// functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace shell {

// Length of the UTF-8 sequence that starts at text[i] when it is well formed, else 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

bool is_valid_utf8(std::string_view text);

// The bytes as UTF-8 text, each ill-formed sequence (its longest valid prefix) becoming one U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

} // namespace shell
