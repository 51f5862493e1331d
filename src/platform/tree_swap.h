#pragma once

// Replaces an install folder by the tree of a .tar.gz package: unpacked into a sibling folder first, then
// swapped in by rename, so a failure at any step leaves the running install as it was. Any thread.

#include "base/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// `required_file` (relative to the tree's root) must be a regular file of the unpacked tree: a package
// without the program would leave nothing to start. Each link of `kept_links` (relative paths) that the
// install holds and the package does not is carried over into the new tree: links made at install time,
// such as resources/node to the machine's Node.js, which a package cannot carry.
// The archive is read from the open file `archive_fd`, from its start.
shell::Result<void> replace_tree_from_tar_gz(int archive_fd, const std::filesystem::path& install_dir,
                                             const std::string& required_file,
                                             const std::vector<std::filesystem::path>& kept_links = {});

} // namespace platform
