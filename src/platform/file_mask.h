#pragma once

// The process's file-creation mask. The host creates everything private (0077 masked): what the web view
// stores, the runtime's keystore and logs are the user's alone, whichever of the host's threads or child
// processes writes them. Programs started for the user (the browser for a link, a relaunch of the app)
// get the mask the user started the app with; the process's own mask never changes for them.

#include <sys/types.h>

namespace platform {

// Masks group and other bits from now on; remembers the mask found, once. Call before any thread starts.
void use_private_file_mask();

// The mask the user started the app with (022 before use_private_file_mask ran), for a program started
// for the user to take in its own process: between fork and exec, or just before the app's own exec.
mode_t user_file_mask();

} // namespace platform
