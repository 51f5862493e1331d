#pragma once

// The static perfect hash of the embedded tables: SipHash-1-3 (128-bit form, keys 0 and the map's hash key)
// split into a bucket selector and two displacement factors. Shared by the build-time generator, which
// searches the hash key and the pairs, and the run-time lookup, which allocates nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace config {

struct SipHash128 {
    std::uint64_t h1 = 0;
    std::uint64_t h2 = 0;
};

namespace detail {

constexpr std::uint64_t rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

inline std::uint64_t load_le64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace detail

// SipHash-C-D with the 128-bit output; the tables use C = 1, D = 3.
template <int C, int D>
SipHash128 siphash128(std::uint64_t k0, std::uint64_t k1, std::string_view data) {
    detail::SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL ^ 0xee,
                       k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t full = data.size() / 8 * 8;
    for (std::size_t i = 0; i < full; i += 8) {
        std::uint64_t m = detail::load_le64(bytes + i);
        s.v3 ^= m;
        for (int r = 0; r < C; ++r)
            s.round();
        s.v0 ^= m;
    }
    std::uint64_t last = static_cast<std::uint64_t>(data.size() & 0xff) << 56;
    for (std::size_t i = 0; i < data.size() - full; ++i)
        last |= static_cast<std::uint64_t>(bytes[full + i]) << (8 * i);
    s.v3 ^= last;
    for (int r = 0; r < C; ++r)
        s.round();
    s.v0 ^= last;
    s.v2 ^= 0xee;
    for (int r = 0; r < D; ++r)
        s.round();
    SipHash128 out;
    out.h1 = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    s.v1 ^= 0xdd;
    for (int r = 0; r < D; ++r)
        s.round();
    out.h2 = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return out;
}

struct Displacement {
    std::uint32_t d1 = 0;
    std::uint32_t d2 = 0;
};

struct KeyHashes {
    std::uint32_t g = 0;
    std::uint32_t f1 = 0;
    std::uint32_t f2 = 0;
};

inline KeyHashes key_hashes(std::uint64_t hash_key, std::string_view key) {
    SipHash128 h = siphash128<1, 3>(0, hash_key, key);
    return KeyHashes{static_cast<std::uint32_t>(h.h1 >> 32), static_cast<std::uint32_t>(h.h1),
                     static_cast<std::uint32_t>(h.h2)};
}

// Unsigned 32-bit arithmetic wraps, as the slot formula requires.
inline std::uint32_t displace(std::uint32_t f1, std::uint32_t f2, std::uint32_t d1, std::uint32_t d2) {
    return d2 + f1 * d1 + f2;
}

// The slot of `key` in a map of `entry_count` entries.
inline std::size_t perfect_hash_slot(std::uint64_t hash_key, std::span<const Displacement> pairs,
                                     std::size_t entry_count, std::string_view key) {
    KeyHashes h = key_hashes(hash_key, key);
    const Displacement& d = pairs[h.g % pairs.size()];
    return displace(h.f1, h.f2, d.d1, d.d2) % entry_count;
}

// The entry whose `key` equals `key`, or null. `Entry` has a `std::string_view key`.
template <typename Entry>
const Entry* perfect_hash_find(std::uint64_t hash_key, std::span<const Displacement> pairs,
                               std::span<const Entry> entries, std::string_view key) {
    if (entries.empty() || pairs.empty())
        return nullptr;
    const Entry& candidate = entries[perfect_hash_slot(hash_key, pairs, entries.size(), key)];
    return candidate.key == key ? &candidate : nullptr;
}

} // namespace config
