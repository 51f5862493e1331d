#pragma once

// Asking a window on an X display to close, the way a window manager does (WM_DELETE_WINDOW), so the app
// goes through its own exit path. libX11 is loaded at run time; the tests link no X library.

#include <map>
#include <string>

namespace testing_support {

// The id of the app's main window (titled "Tavrelin") on the display in `env`; empty while there is none.
std::string main_window_id(const std::map<std::string, std::string>& env);

// Sends WM_DELETE_WINDOW to `window` (an id as xwininfo prints it, e.g. "0x1200007") on `display`.
bool request_window_close(const std::string& display, const std::string& window);

} // namespace testing_support
