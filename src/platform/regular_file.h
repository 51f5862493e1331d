#pragma once

// Reading files that something outside the host may have replaced: a folder, a FIFO or a device in place
// of a small settings file must neither block the host nor feed it without end. Files are opened without
// blocking, taken only when they are regular files, and read only up to a bound. Any thread.

#include "base/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace platform {

// An open regular file. Move-only; owns the descriptor.
class RegularFile {
public:
    // Opens `path` (following links) for reading; anything but a regular file is refused. The error is
    // the os error text, or "not a regular file".
    static shell::Result<RegularFile> open(const std::filesystem::path& path);
    RegularFile(RegularFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size) {}
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    ~RegularFile();

    // The length when it was opened.
    std::uint64_t size() const { return m_size; }
    // Up to `max_bytes` from `offset`, fewer at the end of the file. The error is the os error text.
    shell::Result<std::string> read_at(std::uint64_t offset, std::uint64_t max_bytes) const;

private:
    RegularFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// The whole of a regular file of at most `max_bytes`; a longer one is refused ("file too large").
shell::Result<std::string> read_small_file(const std::filesystem::path& path, std::uint64_t max_bytes);

} // namespace platform
