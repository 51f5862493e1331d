#pragma once

// The process's file-creation mask. The host creates everything private (0077 masked): what the web view
// stores, the runtime's keystore and logs are the user's alone, whichever of the host's threads or child
// processes writes them. Programs started for the user (the browser for a link, a relaunch of the app)
// get back the mask the user started the app with.

#include <sys/types.h>

namespace platform {

// Masks group and other bits from now on; remembers the mask found, once. Call before any thread starts.
void use_private_file_mask();

// While alive, the process has the user's own mask; for starting programs that are the user's, not ours.
// Other threads creating files meanwhile get the user's mask too: keep it short, on the UI thread.
class UserFileMask {
public:
    UserFileMask();
    ~UserFileMask();
    UserFileMask(const UserFileMask&) = delete;
    UserFileMask& operator=(const UserFileMask&) = delete;

private:
    mode_t m_private;
};

} // namespace platform
