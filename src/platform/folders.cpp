#include "platform/folders.h"

#include "platform/os_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

shell::Result<std::filesystem::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return std::filesystem::path(entry->pw_dir);
    return shell::make_error("unknown path: the home folder could not be determined");
}

// XDG variables count only when absolute; a relative value is ignored, as the base-directory rules say.
shell::Result<std::filesystem::path> xdg_or_home(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return std::filesystem::path(value);
    auto home = home_dir();
    if (!home)
        return std::move(home).take_error();
    return *home / fallback;
}

} // namespace

shell::Result<std::filesystem::path> data_home() {
    return xdg_or_home("XDG_DATA_HOME", ".local/share");
}

shell::Result<std::filesystem::path> state_home() {
    return xdg_or_home("XDG_STATE_HOME", ".local/state");
}

shell::Result<void> create_private_folders(const std::filesystem::path& dir) {
    std::filesystem::path made;
    for (const auto& part : dir) {
        made /= part;
        if (made == made.root_path())
            continue;
        // The error names the folder asked for, as a single create of the whole path would.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return shell::make_error(dir.string() + ": " + os_error_text(errno));
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return shell::make_error(dir.string() + ": " + os_error_text(ec ? ec.value() : ENOTDIR));
    return shell::ok();
}

shell::Result<void> ensure_private_folder(const std::filesystem::path& dir) {
    if (auto made = create_private_folders(dir); !made)
        return made;
    // Opened without following a link, so the folder checked is the folder changed.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? shell::ok()
                                                  : shell::make_error(dir.string() + ": " + os_error_text(errno));
    struct stat info {};
    int code = 0;
    if (::fstat(fd, &info) != 0)
        code = errno;
    else if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & 0700) != 0)
        code = errno;
    ::close(fd);
    if (code)
        return shell::make_error(dir.string() + ": " + os_error_text(code));
    return shell::ok();
}

shell::Result<std::filesystem::path> executable_dir() {
    // Read once: after an update has swapped the install folder, the running program's own file is the
    // old tree's, gone, while the folder it was started from holds the new one.
    static const shell::Result<std::filesystem::path> dir = []() -> shell::Result<std::filesystem::path> {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec)
            return shell::make_error("unknown path: " + ec.message() + " (os error " +
                                     std::to_string(ec.value()) + ")");
        return exe.parent_path();
    }();
    return dir;
}

} // namespace platform
