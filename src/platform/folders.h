#pragma once

// Per-user folders (XDG base directories) and the executable's own location.

#include "base/result.h"

#include <filesystem>

namespace platform {

// $XDG_DATA_HOME, else ~/.local/share.
shell::Result<std::filesystem::path> data_home();
// $XDG_STATE_HOME, else ~/.local/state.
shell::Result<std::filesystem::path> state_home();
// Creates `dir` and any missing folder above it, each it creates readable only by us (0700): the app's
// folders hold the runtime's keystore and logs. Folders that exist already are left as they are. The
// error is "<folder>: <OS error>".
shell::Result<void> create_private_folders(const std::filesystem::path& dir);
// create_private_folders, then the folder itself made 0700 when it existed with wider modes: only when it
// is a real folder of ours (a symlink or another user's folder is left as it is, and not an error).
shell::Result<void> ensure_private_folder(const std::filesystem::path& dir);
// The folder that held the running executable when it started (read at the first call).
shell::Result<std::filesystem::path> executable_dir();

} // namespace platform
