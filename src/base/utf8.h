#pragma once

// Lossy UTF-8 decoding for text from outside (log files, links, asset paths). Pure functions; any thread.

#include <string>
#include <string_view>

namespace shell {

// The bytes as UTF-8 text, each ill-formed sequence (its longest valid prefix) becoming one U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

} // namespace shell
