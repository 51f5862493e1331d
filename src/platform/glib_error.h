#pragma once

// GLib's error objects as host error texts. Any thread.

#include <string>

typedef struct _GError GError;

namespace platform {

// The error's message, freeing the error; "unknown error" when there is none.
std::string take_error_message(GError* error);

} // namespace platform
