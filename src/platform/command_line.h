#pragma once

// This process's own command line. Any thread.

#include <string>
#include <vector>

namespace platform {

// The arguments this process was started with, program name first (from /proc/self/cmdline).
std::vector<std::string> own_arguments();

} // namespace platform
