/*
 * Supplies makers that each put something other than a plain file at a given path, and a runner
 * that turns a blocked call into a false result instead of a hung test.
 */
#include "support/hostile_files.h"

#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace testing_support {

const std::vector<HostileFile>& hostile_files() {
    namespace fs = std::filesystem;
    static const std::vector<HostileFile> files = {
        {"folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"fifo",
         [](const fs::path& p) {
             if (::mkfifo(p.c_str(), 0600) != 0)
                 throw std::runtime_error("mkfifo failed");
         }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); }},
    };
    return files;
}

bool returns_within(std::function<void()> work, std::chrono::milliseconds timeout) {
    // Shared with the detached thread, so a late finish still has a promise to set after this
    // function has returned. Whatever `work` refers to must live as long.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(timeout) == std::future_status::ready;
}

} // namespace testing_support
