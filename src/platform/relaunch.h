#pragma once

namespace platform {

// Replaces this process with a fresh start of the executable at the path it started from (after an update,
// the newly installed one) with the same arguments. Returns only when the exec failed.
void relaunch_self();

} // namespace platform
