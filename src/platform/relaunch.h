#pragma once

namespace platform {

// Replaces this process with a fresh start of the same executable and arguments. Returns only when the
// exec failed.
void relaunch_self();

} // namespace platform
