#pragma once

// A sleep inhibitor of systemd-logind: while its file descriptor is open, the system neither suspends nor
// goes idle. Any thread; the descriptor belongs to whoever took it.

#include "base/result.h"

#include <string>

namespace platform {

// Inhibit("sleep:idle", who, why, "block") on the system bus; answers the descriptor to hold, or the
// bus's error text.
shell::Result<int> take_sleep_inhibitor(const std::string& who, const std::string& why);

// Closes the descriptor, which lifts the inhibitor.
void release_sleep_inhibitor(int fd);

} // namespace platform
