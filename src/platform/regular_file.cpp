#include "platform/regular_file.h"

#include "platform/os_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

shell::Result<RegularFile> RegularFile::open(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO with no writer, or a device, must not wait. It changes nothing for a
    // regular file, which is all that is kept.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return shell::make_error(os_error_text(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        ::close(fd);
        return shell::make_error(os_error_text(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return shell::make_error("not a regular file");
    }
    return RegularFile(fd, static_cast<std::uint64_t>(info.st_size));
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

shell::Result<std::string> RegularFile::read_at(std::uint64_t offset, std::uint64_t max_bytes) const {
    std::string bytes;
    // The length seen at open is only a hint: the file may have grown or shrunk since.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, 1 << 20)));
    std::uint64_t got = 0;
    while (got < max_bytes) {
        if (got == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(max_bytes, got * 2)));
        ssize_t n = ::pread(m_fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return shell::make_error(os_error_text(errno));
        }
        if (n == 0)
            break;
        got += static_cast<std::uint64_t>(n);
    }
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

shell::Result<std::string> read_small_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto file = RegularFile::open(path);
    if (!file)
        return std::move(file).take_error();
    if (file->size() > max_bytes)
        return shell::make_error("file too large");
    // One byte more than allowed tells a file that grew past the bound since it was opened.
    auto bytes = file->read_at(0, max_bytes + 1);
    if (bytes && bytes->size() > max_bytes)
        return shell::make_error("file too large");
    return bytes;
}

} // namespace platform
