#pragma once

// The embedded web UI as the build's asset generator lays it out: brotli streams in perfect-hash slot
// order, the script hashes in key order and the per-page hash map. Constant data shared by every thread.

#include "config/perfect_hash.h"
#include "shell/assets.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace config {

struct CompressedFile {
    std::string_view key; // "/index.html", "/assets/…"
    const unsigned char* data;
    std::size_t size;
};

struct CspHashSource {
    shell::CspHashKind kind;
    std::string_view text; // "'sha256-…'"
};

struct PageHashEntry {
    std::string_view key;
    std::span<const CspHashSource> hashes;
};

struct AssetIndex {
    std::uint64_t hash_key = 0;
    std::span<const Displacement> pairs;
    std::span<const CompressedFile> files;
    std::span<const CspHashSource> global_hashes;
    std::uint64_t page_hash_key = 0;
    std::span<const Displacement> page_pairs;
    std::span<const PageHashEntry> pages;
};

// The table generated from the UI build (in the build folder's generated sources).
const AssetIndex& embedded_asset_index();

} // namespace config
