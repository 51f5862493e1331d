#pragma once

// The per-user runtime folder that holds the host's sockets. Thread-safe (no state).

#include "base/result.h"

#include <filesystem>

namespace platform {

// $XDG_RUNTIME_DIR when it is set and absolute; otherwise /tmp/tavrelin-<uid>, created 0700 and refused
// when it is a symlink, not a folder, or not ours.
shell::Result<std::filesystem::path> user_runtime_dir();

// The fallback rule on its own, under `parent`, for tests.
shell::Result<std::filesystem::path> private_runtime_dir(const std::filesystem::path& parent);

} // namespace platform
