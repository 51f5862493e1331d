/*
 * Sends synthetic keyboard and pointer input through XTEST, and reads or changes a window's place
 * and focus through libX11. Each call loads its libraries, opens its own connection and closes it
 * again, so no state is kept on this side between calls. What does carry over sits in the X
 * server: the pointer's position, the focus, and a button left down by press_pointer_at until
 * release_pointer. Keys go to whichever window has the focus, so focus_window comes before typing.
 */
#include "support/x11_input.h"

#include "support/x11_library.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <chrono>
#include <thread>
#include <vector>

namespace testing_support {

namespace {

using namespace std::chrono_literals;

// The XTEST calls, with libX11 for the keyboard map; both stay loaded while one of these lives.
struct FakeInput {
    // The two libraries must stay declared ahead of the function pointers: members are initialised
    // in declaration order, and the initialisers below look their symbols up in them.
    XLibrary x11;
    XLibrary xtst{"libXtst.so.6"};
    decltype(&XKeysymToKeycode) keysym_to_keycode = x11.get<KeyCode(Display*, KeySym)>("XKeysymToKeycode");
    decltype(&XkbKeycodeToKeysym) keycode_to_keysym =
        x11.get<KeySym(Display*, KeyCode, int, int)>("XkbKeycodeToKeysym");
    decltype(&XStringToKeysym) string_to_keysym = x11.get<KeySym(const char*)>("XStringToKeysym");
    decltype(&XSync) sync = x11.get<int(Display*, Bool)>("XSync");
    int (*key)(Display*, unsigned, Bool,
               unsigned long) = xtst.get<int(Display*, unsigned, Bool, unsigned long)>("XTestFakeKeyEvent");
    int (*button)(Display*, unsigned, Bool, unsigned long) =
        xtst.get<int(Display*, unsigned, Bool, unsigned long)>("XTestFakeButtonEvent");
    int (*motion)(Display*, int, int, int, unsigned long) =
        xtst.get<int(Display*, int, int, int, unsigned long)>("XTestFakeMotionEvent");

    // A library that did not load leaves its pointers null, so this one test covers a missing
    // library as well as a missing symbol.
    bool ready() const {
        return keysym_to_keycode && keycode_to_keysym && string_to_keysym && sync && key && button && motion;
    }

    // Presses the keys in order and lets them go in reverse; false when one has no key on this keyboard.
    bool chord(Display* display, const std::vector<KeySym>& keysyms) const {
        // All keycodes are looked up before the first press, so a keysym without a key fails with
        // nothing sent and no modifier left down.
        std::vector<KeyCode> codes;
        for (KeySym keysym : keysyms) {
            KeyCode code = keysym_to_keycode(display, keysym);
            if (code == 0)
                return false;
            codes.push_back(code);
        }
        for (KeyCode code : codes)
            key(display, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            key(display, *it, False, CurrentTime);
        // Waits until the server has handled the events; False keeps any events queued for this
        // connection.
        sync(display, False);
        // The toolkit reads its queue in order; a short pause keeps a busy client's completion popups in
        // step.
        std::this_thread::sleep_for(10ms);
        return true;
    }
};

// Runs `use` with the fake-input calls on a connection to `display_name`.
template <typename Use>
bool with_fake_input(const std::string& display_name, Use use) {
    // Lives in this frame, so the libraries are unloaded only after with_display has closed its
    // connection.
    FakeInput input;
    if (!input.ready())
        return false;
    return with_display(input.x11, display_name, [&](Display* display) { return use(input, display); });
}

} // namespace

std::optional<WindowArea> window_area(const std::string& display_name, const std::string& window_text) {
    XLibrary x;
    auto get_attributes = x.get<Status(Display*, Window, XWindowAttributes*)>("XGetWindowAttributes");
    auto translate =
        x.get<Bool(Display*, Window, Window, int, int, int*, int*, Window*)>("XTranslateCoordinates");
    // The handler is shared by the whole process, not tied to a connection, so the previous one
    // has to be put back before leaving.
    auto set_handler = x.get<XErrorHandler(XErrorHandler)>("XSetErrorHandler");
    if (!get_attributes || !translate || !set_handler)
        return std::nullopt;
    std::optional<WindowArea> area;
    with_display(x, display_name, [&](Display* display) {
        // A window that went away meanwhile is an answer ("not there"), not a fatal X error.
        XErrorHandler previous = set_handler(+[](Display*, XErrorEvent*) { return 0; });
        Window window = window_of(window_text);
        XWindowAttributes attributes{};
        Window child = 0;
        WindowArea found;
        // Both calls wait for the server's reply, so an error for a missing window arrives while
        // the quiet handler is still in place. Translating the window's own 0,0 to the root gives
        // screen coordinates even when the window sits inside a parent.
        if (get_attributes(display, window, &attributes) &&
            translate(display, window, attributes.root, 0, 0, &found.x, &found.y, &child)) {
            found.width = attributes.width;
            found.height = attributes.height;
            found.viewable = attributes.map_state == IsViewable;
            area = found;
        }
        set_handler(previous);
        return true;
    });
    return area;
}

// The window must be viewable: the server answers a focus request for an unmapped one with an
// error, and Xlib's default error handler ends the process.
bool focus_window(const std::string& display_name, const std::string& window_text) {
    XLibrary x;
    auto raise = x.get<int(Display*, Window)>("XRaiseWindow");
    auto set_input_focus = x.get<int(Display*, Window, int, Time)>("XSetInputFocus");
    auto sync = x.get<int(Display*, Bool)>("XSync");
    if (!raise || !set_input_focus || !sync)
        return false;
    return with_display(x, display_name, [&](Display* display) {
        Window window = window_of(window_text);
        raise(display, window);
        set_input_focus(display, window, RevertToParent, CurrentTime);
        sync(display, False);
        return true;
    });
}

// Stops at the first character it cannot type; the characters before it have already been sent.
bool type_text(const std::string& display_name, const std::string& text) {
    return with_fake_input(display_name, [&](const FakeInput& input, Display* display) {
        KeySym shift = XK_Shift_L;
        for (unsigned char c : text) {
            // Printable ASCII keysyms are the characters' own codes.
            if (c < 0x20 || c > 0x7e)
                return false;
            KeySym keysym = c;
            KeyCode code = input.keysym_to_keycode(display, keysym);
            if (code == 0)
                return false;
            // The key's unshifted symbol decides whether Shift is held. On a US layout 'A' (0x41)
            // sits on the key whose plain symbol is 'a' (0x61); the two differ, so Shift is
            // pressed around it. For 'a' they are equal and the key goes alone.
            bool shifted = input.keycode_to_keysym(display, code, 0, 0) != keysym;
            if (!input.chord(display,
                             shifted ? std::vector<KeySym>{shift, keysym} : std::vector<KeySym>{keysym}))
                return false;
        }
        return true;
    });
}

bool press_key(const std::string& display_name, const std::string& combination) {
    return with_fake_input(display_name, [&](const FakeInput& input, Display* display) {
        std::vector<KeySym> keysyms;
        std::size_t start = 0;
        for (;;) {
            auto plus = combination.find('+', start);
            // For "ctrl+l" the first round finds the plus at 4 and takes "ctrl"; the second starts
            // at 5, finds none and takes the rest, "l".
            std::string part = combination.substr(start, plus == std::string::npos ? plus : plus - start);
            KeySym keysym = part == "ctrl"    ? XK_Control_L
                            : part == "shift" ? XK_Shift_L
                            : part == "alt"   ? XK_Alt_L
                                              : input.string_to_keysym(part.c_str());
            // An unknown name ends here before any key is pressed, and so does an empty part, as
            // in "ctrl+". The plus key itself has to be written by its keysym name, "plus".
            if (keysym == NoSymbol)
                return false;
            keysyms.push_back(keysym);
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
        return input.chord(display, keysyms);
    });
}

bool press_pointer_at(const std::string& display_name, ScreenPoint at) {
    return with_fake_input(display_name, [&](const FakeInput& input, Display* display) {
        // Screen -1 means the screen the pointer is already on.
        input.motion(display, -1, at.x, at.y, CurrentTime);
        input.sync(display, False);
        // Leaves the client time to handle the pointer's arrival before the button goes down.
        std::this_thread::sleep_for(100ms);
        input.button(display, 1, True, CurrentTime);
        input.sync(display, False);
        return true;
    });
}

bool move_pointer(const std::string& display_name, ScreenPoint from, ScreenPoint to) {
    return with_fake_input(display_name, [&](const FakeInput& input, Display* display) {
        constexpr int steps = 40;
        for (int i = 1; i <= steps; ++i) {
            // Multiplying before dividing keeps short moves from rounding to nothing. From x 100
            // to 300, step 1 gives 100 + 200 * 1 / 40 = 105 and step 40 lands exactly on 300. The
            // whole move takes about a second.
            input.motion(display, -1, from.x + (to.x - from.x) * i / steps,
                         from.y + (to.y - from.y) * i / steps, CurrentTime);
            input.sync(display, False);
            std::this_thread::sleep_for(25ms);
        }
        return true;
    });
}

bool release_pointer(const std::string& display_name) {
    return with_fake_input(display_name, [&](const FakeInput& input, Display* display) {
        // Releases at the pointer's present position, so the drop lands where move_pointer ended.
        input.button(display, 1, False, CurrentTime);
        input.sync(display, False);
        return true;
    });
}

} // namespace testing_support
