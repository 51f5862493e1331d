#include "config/assetgen/asset_pack.h"

#include <algorithm>
#include <brotli/encode.h>
#include <cctype>
#include <fstream>
#include <iterator>
#include <numeric>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sstream>
#include <stdexcept>

namespace config::assetgen {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeysPerBucket = 5;

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool try_layout(const std::vector<std::string>& keys, std::uint64_t hash_key, PerfectHashLayout& layout) {
    const std::size_t n = keys.size();
    const std::size_t bucket_count = (n + kKeysPerBucket - 1) / kKeysPerBucket;
    std::vector<KeyHashes> hashes;
    hashes.reserve(n);
    for (const auto& key : keys)
        hashes.push_back(key_hashes(hash_key, key));
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < n; ++i)
        buckets[hashes[i].g % bucket_count].push_back(i);
    std::vector<std::size_t> bucket_order(bucket_count);
    std::iota(bucket_order.begin(), bucket_order.end(), 0);
    std::stable_sort(bucket_order.begin(), bucket_order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots(n, kFree);
    std::vector<std::uint64_t> tried(n, 0);
    std::uint64_t generation = 0;
    std::vector<Displacement> pairs(bucket_count);
    std::vector<std::size_t> placed;
    for (std::size_t bucket : bucket_order) {
        bool done = false;
        for (std::uint32_t d1 = 0; d1 < n && !done; ++d1) {
            for (std::uint32_t d2 = 0; d2 < n && !done; ++d2) {
                ++generation;
                placed.clear();
                bool fits = true;
                for (std::size_t key : buckets[bucket]) {
                    std::size_t slot = displace(hashes[key].f1, hashes[key].f2, d1, d2) % n;
                    if (slots[slot] != kFree || tried[slot] == generation) {
                        fits = false;
                        break;
                    }
                    tried[slot] = generation;
                    placed.push_back(slot);
                }
                if (!fits)
                    continue;
                pairs[bucket] = {d1, d2};
                for (std::size_t i = 0; i < placed.size(); ++i)
                    slots[placed[i]] = buckets[bucket][i];
                done = true;
            }
        }
        if (!done)
            return false;
    }
    layout = PerfectHashLayout{hash_key, std::move(pairs), std::move(slots)};
    return true;
}

std::string read_binary(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> brotli_compress(const std::string& bytes, int quality) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size, out.data()))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string cpp_literal(const std::string& text) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20 || c >= 0x7f)
            out << "\\" << std::oct << ((c >> 6) & 7) << ((c >> 3) & 7) << (c & 7) << std::dec;
        else
            out << c;
    }
    out << '"';
    return out.str();
}

const char* kind_name(const PackedHash& hash) {
    return hash.style ? "shell::CspHashKind::Style" : "shell::CspHashKind::Script";
}

std::string pairs_source(const std::string& name, const std::vector<Displacement>& pairs) {
    std::ostringstream out;
    out << "constexpr Displacement " << name << "[] = {";
    for (const auto& p : pairs)
        out << "{" << p.d1 << "u, " << p.d2 << "u}, ";
    out << "};\n";
    return out.str();
}

// Lays `items` out by a perfect hash of their keys: its hash key and pairs, and the items in slot order.
template <typename Item>
void lay_out(std::vector<Item> items, std::uint64_t& hash_key, std::vector<Displacement>& pairs,
             std::vector<Item>& slots) {
    std::vector<std::string> keys;
    for (const auto& item : items)
        keys.push_back(item.key);
    PerfectHashLayout layout = build_perfect_hash(keys);
    hash_key = layout.hash_key;
    pairs = std::move(layout.pairs);
    for (std::size_t index : layout.order)
        slots.push_back(std::move(items[index]));
}

} // namespace

PerfectHashLayout build_perfect_hash(const std::vector<std::string>& keys) {
    if (keys.empty())
        throw std::runtime_error("a perfect-hash map needs at least one key");
    std::uint64_t state = 0x74617672656c696eULL;
    PerfectHashLayout layout;
    for (int attempt = 0; attempt < 100000; ++attempt)
        if (try_layout(keys, splitmix64(state), layout))
            return layout;
    throw std::runtime_error("no perfect hash found for the asset keys");
}

std::string csp_hash_text(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length)) + "'";
}

std::vector<std::string> inline_scripts(const std::string& html) {
    std::vector<std::string> out;
    const std::string text = lower(html);
    std::size_t pos = 0;
    while ((pos = text.find("<script", pos)) != std::string::npos) {
        std::size_t tag_end = text.find('>', pos);
        if (tag_end == std::string::npos)
            break;
        std::string tag = text.substr(pos, tag_end - pos);
        std::size_t close = text.find("</script", tag_end);
        if (close == std::string::npos)
            break;
        bool external = false;
        for (std::size_t at = tag.find("src"); at != std::string::npos; at = tag.find("src", at + 3)) {
            bool word_start = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
            std::size_t after = tag.find_first_not_of(" \t\r\n", at + 3);
            if (word_start && after != std::string::npos && tag[after] == '=')
                external = true;
        }
        if (!external)
            out.push_back(html.substr(tag_end + 1, close - tag_end - 1));
        pos = close;
    }
    return out;
}

AssetPack pack_ui_dist(const fs::path& dist, int quality) {
    if (!fs::is_directory(dist))
        throw std::runtime_error(dist.string() + " is not a folder (build the UI first)");
    std::vector<std::pair<std::string, fs::path>> found;
    for (const auto& entry : fs::recursive_directory_iterator(dist))
        if (entry.is_regular_file())
            found.emplace_back("/" + fs::relative(entry.path(), dist).generic_string(), entry.path());
    std::sort(found.begin(), found.end());
    if (std::none_of(found.begin(), found.end(), [](const auto& f) { return f.first == "/index.html"; }))
        throw std::runtime_error(dist.string() + " has no index.html");

    std::vector<PackedFile> files;
    std::vector<PackedHash> global_hashes;
    std::vector<PackedPage> pages;
    for (const auto& [key, path] : found) {
        std::string bytes = read_binary(path);
        if (key.ends_with(".js") || key.ends_with(".mjs"))
            global_hashes.push_back({false, csp_hash_text(bytes)});
        if (key.ends_with(".html")) {
            // Only inline scripts are hashed: a style hash would switch off the policy's 'unsafe-inline'
            // for style attributes, which the UI relies on.
            PackedPage page{key, {}};
            for (const auto& script : inline_scripts(bytes))
                page.hashes.push_back({false, csp_hash_text(script)});
            pages.push_back(std::move(page));
        }
        files.push_back({key, brotli_compress(bytes, quality), bytes.size()});
    }

    AssetPack pack;
    lay_out(std::move(files), pack.hash_key, pack.pairs, pack.files);
    pack.global_hashes = std::move(global_hashes);
    lay_out(std::move(pages), pack.page_hash_key, pack.page_pairs, pack.pages);
    return pack;
}

std::string index_source(const AssetPack& pack) {
    std::ostringstream c;
    c << "// Generated by tavrelin_assetgen from the UI build. Do not edit.\n"
      << "#include \"config/embedded_files.h\"\n\nextern \"C\" {\n";
    for (std::size_t i = 0; i < pack.files.size(); ++i)
        c << "extern const unsigned char tavrelin_asset_" << i << "[];\n";
    c << "}\n\nnamespace config {\nnamespace {\n\n";
    c << pairs_source("kPairs", pack.pairs) << pairs_source("kPagePairs", pack.page_pairs);
    c << "constexpr CompressedFile kFiles[] = {\n";
    for (std::size_t i = 0; i < pack.files.size(); ++i)
        c << "    {" << cpp_literal(pack.files[i].key) << ", tavrelin_asset_" << i << ", "
          << pack.files[i].compressed.size() << "u},\n";
    c << "};\n";
    auto hash_array = [&](const std::string& name, const std::vector<PackedHash>& hashes) {
        if (hashes.empty())
            return;
        c << "constexpr CspHashSource " << name << "[] = {\n";
        for (const auto& h : hashes)
            c << "    {" << kind_name(h) << ", " << cpp_literal(h.text) << "},\n";
        c << "};\n";
    };
    hash_array("kGlobalHashes", pack.global_hashes);
    for (std::size_t i = 0; i < pack.pages.size(); ++i)
        hash_array("kPageHashes" + std::to_string(i), pack.pages[i].hashes);
    c << "constexpr PageHashEntry kPages[] = {\n";
    for (std::size_t i = 0; i < pack.pages.size(); ++i)
        c << "    {" << cpp_literal(pack.pages[i].key) << ", "
          << (pack.pages[i].hashes.empty() ? std::string("{}") : "kPageHashes" + std::to_string(i)) << "},\n";
    c << "};\n";
    c << "constexpr AssetIndex kIndex{" << pack.hash_key << "ull, kPairs, kFiles, "
      << (pack.global_hashes.empty() ? "{}" : "kGlobalHashes") << ", " << pack.page_hash_key
      << "ull, kPagePairs, kPages};\n\n} // namespace\n\n"
      << "const AssetIndex& embedded_asset_index() { return kIndex; }\n\n} // namespace config\n";
    return c.str();
}

std::string assembly_source(const AssetPack& pack, const std::vector<fs::path>& blob_paths) {
    std::ostringstream s;
    s << "    .section .rodata\n";
    for (std::size_t i = 0; i < blob_paths.size(); ++i)
        // The digest makes this text change with the blob, so the build reassembles it.
        s << "    # "
          << csp_hash_text(std::string(pack.files[i].compressed.begin(), pack.files[i].compressed.end()))
          << "\n    .balign 16\n    .global tavrelin_asset_" << i << "\ntavrelin_asset_" << i << ":\n"
          << "    .incbin " << cpp_literal(blob_paths[i].string()) << "\n";
    s << "    .section .note.GNU-stack,\"\",@progbits\n";
    return s.str();
}

} // namespace config::assetgen
