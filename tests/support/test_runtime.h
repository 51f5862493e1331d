#pragma once

// The scriptable test runtime (test_runtime.mjs): a real Node.js process that records how it was started
// and prints, sleeps, listens and exits as its plan says. Helpers to lay it out as a bundled sidecar.

#include "base/json.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace testing_support {

// The machine's Node.js, found on PATH and resolved.
std::filesystem::path find_node();

// The test runtime's source.
std::filesystem::path test_runtime_script();

// Creates `dir`/resources with node (a link to the machine's Node.js) and sidecar/src/sidecar.mjs (the test
// runtime) and returns the resources folder.
std::filesystem::path make_test_resources(const std::filesystem::path& dir);

// Waits for a JSON file to appear and parse.
std::optional<shell::Json> wait_for_json_file(const std::filesystem::path& path,
                                              std::chrono::milliseconds timeout);

} // namespace testing_support
