#pragma once

// The build-time half of the embedded asset table: reads the built UI folder, compresses every file with
// brotli, hashes the scripts and the pages' inline code, and lays both maps out as static perfect hashes.
// Used by the generator program and by tests; throws std::runtime_error with a readable message.

#include "config/perfect_hash.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace config::assetgen {

struct PackedHash {
    bool style = false;
    std::string text; // "'sha256-…'"
};

struct PackedFile {
    std::string key;
    std::vector<std::uint8_t> compressed;
    std::size_t plain_size = 0;
};

struct PackedPage {
    std::string key;
    std::vector<PackedHash> hashes;
};

struct AssetPack {
    std::uint64_t hash_key = 0;
    std::vector<Displacement> pairs;
    std::vector<PackedFile> files;         // in slot order
    std::vector<PackedHash> global_hashes; // one per script, in key order
    std::uint64_t page_hash_key = 0;
    std::vector<Displacement> page_pairs;
    std::vector<PackedPage> pages; // in slot order
};

struct PerfectHashLayout {
    std::uint64_t hash_key = 0;
    std::vector<Displacement> pairs;
    std::vector<std::size_t> order; // order[slot] = index of the key in that slot
};

// Finds a hash key and displacement pairs (one pair per five keys) that put every key in its own slot.
// Deterministic: the same keys always give the same layout.
PerfectHashLayout build_perfect_hash(const std::vector<std::string>& keys);

// "'sha256-" + base64(SHA-256(bytes)) + "'".
std::string csp_hash_text(const std::string& bytes);

// The bodies of the inline <script> elements of an HTML page, in document order.
std::vector<std::string> inline_scripts(const std::string& html);

AssetPack pack_ui_dist(const std::filesystem::path& dist, int quality = 11);

// The C++ source of embedded_asset_index() over the assembler symbols tavrelin_asset_N.
std::string index_source(const AssetPack& pack);
// The assembler file embedding blob N from `blob_paths[N]` as tavrelin_asset_N.
std::string assembly_source(const AssetPack& pack, const std::vector<std::filesystem::path>& blob_paths);

} // namespace config::assetgen
