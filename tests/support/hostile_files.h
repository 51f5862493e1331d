#pragma once

// Things that are not plain files, put where the host expects a small file of its own, and a bounded run
// of code that might block on one of them.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct HostileFile {
    std::string name;
    std::function<void(const std::filesystem::path&)> make;
};

// A folder, a FIFO without a writer, a link to /dev/zero and a link to a folder.
const std::vector<HostileFile>& hostile_files();

// Runs `work` on a thread of its own; false when it has not returned within `timeout` (the thread is then
// left blocked, and the test binary ends with it).
bool returns_within(std::function<void()> work, std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace testing_support
