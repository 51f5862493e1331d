#pragma once

// Unpacks a gzip-compressed tar archive (ustar, with GNU long names and pax paths) into an existing empty
// folder, streaming: neither the archive nor what it inflates to is held in memory whole. Only regular files, folders and symbolic links pointing down into the folder
// (relative, without "..") are accepted; an absolute path, a ".." component or any other entry kind fails
// the whole unpack.

#include "base/result.h"

#include <filesystem>
#include <string_view>

namespace platform {

shell::Result<void> unpack_tar_gz(std::string_view archive, const std::filesystem::path& destination);
// The same from the open file `fd`, read from its start.
shell::Result<void> unpack_tar_gz_file(int fd, const std::filesystem::path& destination);

} // namespace platform
