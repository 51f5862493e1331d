#pragma once

#include <string>
#include <vector>

namespace platform {

// Replaces this process with a fresh start of the executable at the path it started from (after an update,
// the newly installed one) with `args` (program name first). Returns only when the exec failed.
void relaunch_self(std::vector<std::string> args);

} // namespace platform
