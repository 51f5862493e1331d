#include "rpc/uuid.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/random.h>

namespace rpc {

int random_bytes(std::uint8_t* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        ssize_t n = getrandom(out + got, count - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

namespace {

// Bytes from the kernel's random source, fetched a few UUIDs at a time to spare a system call per request.
class RandomBytes {
public:
    void fill(std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_next == m_buffer.size())
                refill();
            out[i] = m_buffer[m_next++];
        }
    }

private:
    void refill() {
        // No random source: an id could repeat, which must never happen silently.
        if (random_bytes(m_buffer.data(), m_buffer.size()) != 0)
            std::abort();
        m_next = 0;
    }

    std::array<std::uint8_t, 256> m_buffer{};
    std::size_t m_next = m_buffer.size();
};

} // namespace

std::string format_uuid_v4(std::array<std::uint8_t, 16> bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0f]);
    }
    return text;
}

std::string random_uuid_v4() {
    thread_local RandomBytes source;
    std::array<std::uint8_t, 16> bytes;
    source.fill(bytes.data(), bytes.size());
    return format_uuid_v4(bytes);
}

} // namespace rpc
