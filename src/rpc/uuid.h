#pragma once

// Random (version 4) UUIDs in their 36-character lower-case hyphenated form. Thread-safe.

#include <array>
#include <cstdint>
#include <string>

namespace rpc {

std::string random_uuid_v4();

// Fills `out` from the kernel's random source: 0, or the errno of the failure.
int random_bytes(std::uint8_t* out, std::size_t count);

// The UUID made from these 16 bytes with the version 4 and RFC 4122 variant bits set.
std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes);

} // namespace rpc
