/*
 * Tries the given folders in order until one yields a file without a name, then grows that file
 * through the one descriptor the object owns. A move leaves -1 behind, so just one object closes
 * the descriptor.
 */
#include "platform/private_temp_file.h"

#include "platform/os_error.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

int open_unnamed(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors point to missing O_TMPFILE support, so a named file is worth a try.
    // Others, such as ENOENT or EACCES, go back to create with errno still set.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without unnamed files: a fresh name, gone again before anyone could use it.
    std::string pattern = (folder / ".tavrelin-download-XXXXXX").string();
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(pattern.c_str());
    return fd;
}

} // namespace

shell::Result<PrivateTempFile> PrivateTempFile::create(const std::vector<std::filesystem::path>& folders) {
    std::string tried;
    for (const auto& folder : folders) {
        int fd = open_unnamed(folder);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            return PrivateTempFile(fd);
        }
        // Two refusals read as "/a: text (os error 13); /b: text (os error 28)".
        tried += (tried.empty() ? "" : "; ") + folder.string() + ": " + os_error_text(errno);
    }
    return shell::make_error("no folder takes a temporary file (" + tried + ")");
}

PrivateTempFile::~PrivateTempFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

shell::Result<void> PrivateTempFile::append(const char* data, std::size_t size) {
    while (size > 0) {
        // A write may take fewer bytes than asked: if 4 of 10 go through, the next round starts 4
        // further on with 6 left.
        ssize_t n = ::write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return shell::make_error(os_error_text(errno));
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return shell::ok();
}

std::uint64_t PrivateTempFile::size() const {
    struct stat info {};
    return ::fstat(m_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

} // namespace platform
