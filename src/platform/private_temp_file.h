#pragma once

// A file without a name that only this process can reach: for a download that is checked before anything
// is done with it. Nobody else can open, replace or change it between the check and its use, and it is
// gone once closed, whatever happens to the process. Move-only; one thread at a time.

#include "base/result.h"

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace platform {

class PrivateTempFile {
public:
    // In the first of `folders` that takes it (unnamed where the file system allows it, otherwise named
    // 0600 and unlinked at once). The error names the folders tried.
    static shell::Result<PrivateTempFile> create(const std::vector<std::filesystem::path>& folders);
    PrivateTempFile(PrivateTempFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    PrivateTempFile& operator=(PrivateTempFile&&) = delete;
    PrivateTempFile(const PrivateTempFile&) = delete;
    ~PrivateTempFile();

    int fd() const { return m_fd; }
    // Appends all of `data`; the error is the OS error text.
    shell::Result<void> append(const char* data, std::size_t size);
    std::uint64_t size() const;

private:
    explicit PrivateTempFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace platform
