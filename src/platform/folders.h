#pragma once

// Per-user folders (XDG base directories) and the executable's own location.

#include <filesystem>

#include "shell/result.h"

namespace platform {

// $XDG_DATA_HOME, else ~/.local/share.
shell::Result<std::filesystem::path> data_home();
// $XDG_STATE_HOME, else ~/.local/state.
shell::Result<std::filesystem::path> state_home();
// The folder that holds the running executable.
shell::Result<std::filesystem::path> executable_dir();

} // namespace platform
