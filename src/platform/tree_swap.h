#pragma once

// Replaces an install folder by the tree of a .tar.gz package: unpacked into a sibling folder first, then
// swapped in by rename, so a failure at any step leaves the running install as it was. Any thread.

#include "shell/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// `required_file` (relative to the tree's root) must be a regular file of the unpacked tree: a package
// without the program would leave nothing to start.
shell::Result<void> replace_tree_from_tar_gz(std::string_view archive,
                                             const std::filesystem::path& install_dir,
                                             const std::string& required_file);

} // namespace platform
