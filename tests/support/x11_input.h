#pragma once

// Acting on the display as a user would: keys typed and pointer moves and clicks, synthesised with the X
// server's XTEST extension, so they reach the toolkit as real input (a native dialog takes them like any
// other). libX11 and libXtst are loaded at run time, as in x11_window. Window ids are xwininfo's text.

#include <optional>
#include <string>

namespace testing_support {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct WindowArea {
    int x = 0; // on the root window
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    ScreenPoint centre() const { return {x + width / 2, y + height / 2}; }
};

// Where `window` is on the screen and whether it is mapped and shown; nothing when it is not there.
std::optional<WindowArea> window_area(const std::string& display, const std::string& window);

// Raises `window` and gives it the input focus, as a window manager would on a click.
bool focus_window(const std::string& display, const std::string& window);

// Types `text` (printable ASCII) key by key, holding Shift where the keyboard map needs it.
bool type_text(const std::string& display, const std::string& text);

// Presses one key with its modifiers, written as "ctrl+l", "Return" or "shift+Tab" (X keysym names).
bool press_key(const std::string& display, const std::string& combination);

// The pointer's part of a drag and drop: button 1 pressed at a point, moved in small steps (so that the
// toolkit sees a drag start and the target sees it pass over), released. A test waits between the move
// and the release until the target has seen the drag over it.
bool press_pointer_at(const std::string& display, ScreenPoint at);
bool move_pointer(const std::string& display, ScreenPoint from, ScreenPoint to);
bool release_pointer(const std::string& display);

} // namespace testing_support
