#pragma once

// The files of the built UI, embedded at build time by the asset generator.

#include <cstddef>

namespace config {

struct EmbeddedFile {
    const char* key; // "/index.html", "/assets/…"
    const unsigned char* begin;
    const unsigned char* end;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

} // namespace config
