#include "platform/relaunch.h"

#include "platform/file_mask.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The program's path as it was when the process started. An installed update replaces the file there, and
// /proc/self/exe would then still run the old, deleted one.
const std::string kStartExecutable = [] {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}();

} // namespace

void relaunch_self(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The new instance starts as the user started this one; it makes its own files private again. This
    // runs after the exit clean-up, so no other thread of ours is writing files meanwhile.
    mode_t own_mask = ::umask(user_file_mask());
    if (!kStartExecutable.empty())
        execv(kStartExecutable.c_str(), argv.data());
    execv("/proc/self/exe", argv.data());
    int failure = errno;
    ::umask(own_mask);
    std::fprintf(stderr, "tavrelin: relaunch failed: %s\n", std::strerror(failure));
}

} // namespace platform
