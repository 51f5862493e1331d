/*
 * Lays out a resources folder from the machine's Node.js and the test script, and polls for JSON
 * files until they can be read whole.
 */
#include "support/test_runtime.h"

#include "support/process_harness.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace testing_support {

std::filesystem::path find_node() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    // Folders are tried in PATH order and the first hit wins; empty entries are skipped.
    while (std::getline(folders, folder, ':')) {
        std::error_code ec;
        auto candidate = std::filesystem::path(folder) / "node";
        if (!folder.empty() && std::filesystem::exists(candidate, ec))
            return std::filesystem::canonical(candidate, ec);
    }
    return "/usr/bin/node";
}

std::filesystem::path test_runtime_script() {
    return std::filesystem::path(TAVRELIN_SOURCE_DIR) / "tests" / "support" / "test_runtime.mjs";
}

std::filesystem::path make_test_resources(const std::filesystem::path& dir) {
    auto resources = dir / "resources";
    std::filesystem::create_directories(resources / "sidecar" / "src");
    // Both this call and the copy below throw when their target already exists, so `dir` must not
    // hold an earlier layout.
    std::filesystem::create_symlink(find_node(), resources / "node");
    std::filesystem::copy_file(test_runtime_script(), resources / "sidecar" / "src" / "sidecar.mjs");
    return resources;
}

std::optional<shell::Json> wait_for_json_file(const std::filesystem::path& path,
                                              std::chrono::milliseconds timeout) {
    std::optional<shell::Json> value;
    wait_until(
        [&] {
            // With exceptions off, a missing file, an empty one or cut-off JSON gives a discarded
            // value, which keeps the poll going.
            shell::Json parsed = shell::Json::parse(read_file(path), nullptr, false);
            if (parsed.is_discarded())
                return false;
            value = std::move(parsed);
            return true;
        },
        timeout);
    return value;
}

} // namespace testing_support
