#pragma once

// Handing links and files to the desktop: the user's default handler for a URI, and the file manager.
// Nothing here runs a shell or waits for the started program. Any thread.

#include "base/result.h"

#include <string>

namespace platform {

// Starts the default handler of `uri`'s scheme with `uri` as its one argument. The error is GIO's text.
shell::Result<void> open_uri(const std::string& uri);

// Shows `path` selected in the file manager (org.freedesktop.FileManager1.ShowItems on the session bus);
// when no file manager answers, opens the folder that contains it.
shell::Result<void> reveal_in_file_manager(const std::string& path);

} // namespace platform
