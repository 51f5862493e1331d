/*
 * Turns GLib errors into strings, consuming them.
 */
#include "platform/glib_error.h"

#include <glib.h>

namespace platform {

std::string take_error_message(GError* error) {
    if (!error)
        return "unknown error";
    // Copied first, as g_error_free frees message too.
    std::string text = error->message;
    g_error_free(error);
    return text;
}

} // namespace platform
