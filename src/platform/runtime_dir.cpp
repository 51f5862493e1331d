/*
 * Answers a folder for per-user runtime files: an absolute XDG_RUNTIME_DIR is returned as given,
 * otherwise private_runtime_dir makes or reuses one and checks it before answering its path.
 */
#include "platform/runtime_dir.h"

#include "platform/os_error.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

shell::Result<std::filesystem::path> private_runtime_dir(const std::filesystem::path& parent) {
    std::filesystem::path dir = parent / ("tavrelin-" + std::to_string(getuid()));
    // EEXIST is the normal case after the first run; the checks below decide whether the existing
    // entry is acceptable.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return shell::make_error(dir.string() + ": " + os_error_text(errno));
    // A shared /tmp lets anyone create this name first; only a real folder of ours, will do.
    struct stat info {};
    // lstat examines the name itself; stat would follow a symlink and report on its target.
    if (lstat(dir.c_str(), &info) != 0)
        return shell::make_error(dir.string() + ": " + os_error_text(errno));
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode))
        return shell::make_error(dir.string() + ": not a folder (refusing a symlink or file in its place)");
    if (info.st_uid != getuid())
        return shell::make_error(dir.string() + ": owned by another user");
    return dir;
}

shell::Result<std::filesystem::path> user_runtime_dir() {
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && value[0] == '/')
        return std::filesystem::path(value);
    return private_runtime_dir("/tmp");
}

} // namespace platform
