#include "platform/folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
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

shell::Result<std::filesystem::path> data_home() { return xdg_or_home("XDG_DATA_HOME", ".local/share"); }

shell::Result<std::filesystem::path> state_home() { return xdg_or_home("XDG_STATE_HOME", ".local/state"); }

shell::Result<std::filesystem::path> executable_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return shell::make_error("unknown path: " + ec.message() + " (os error " + std::to_string(ec.value()) + ")");
    return exe.parent_path();
}

} // namespace platform
