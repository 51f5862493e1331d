/*
 * Prepares the environment for a host under test, finds its windows by title in xwininfo's output,
 * and plays the window manager's part towards them. Windows are passed around as xwininfo's
 * hexadecimal text and turned into numbers only at the Xlib call. The functions that act on a
 * window report that the request was sent, not that the client has reacted, so a test has to wait
 * for the effect itself.
 */
#include "support/x11_window.h"

#include "support/process_harness.h"
#include "support/x11_library.h"

#include <X11/Xatom.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace testing_support {

// The environment is built only once the display is up; a failed assertion returns from here and
// leaves `env` without DISPLAY.
void RealWindowTest::SetUp() {
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    env = base_env(home.path());
    env["DISPLAY"] = display.display();
}

void keep_sidecar_out(Env& env, const std::filesystem::path& home) {
    env["TAVRELIN_SOCKET"] = (home / "runtime" / "unused.sock").string();
}

void set_page_script(Env& env, const std::filesystem::path& home, const std::string& script) {
    auto file = home / "probe.js";
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // child can be started with this environment.
    std::ofstream(file) << script;
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = file.string();
    env["TAVRELIN_PAGE_CONSOLE"] = "1";
}

std::vector<std::string> window_ids_titled(const Env& env, const std::string& title) {
    std::string tree = run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env);
    // A line reads: 0x1200007 "Title": ("class" "Class")  800x600+0+0  +0+0
    std::string quoted = " \"";
    // The opening quote and the closing quote with its colon make the match exact at both ends:
    // "Tavrelin" does not find a window titled "Tavrelin Settings".
    quoted.append(title).append("\":");
    std::vector<std::string> ids;
    for (auto at = tree.find(quoted); at != std::string::npos; at = tree.find(quoted, at + 1)) {
        auto line_start = tree.rfind('\n', at);
        // No newline before the match means it is on the first line, which starts at 0.
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        auto id_start = tree.find("0x", line_start);
        // The search for "0x" may run past the title or find nothing; only an id ahead of the
        // title on the same line counts. In the sample line the text taken is "0x1200007", without
        // the space after it.
        if (id_start < at)
            ids.push_back(tree.substr(id_start, at - id_start));
    }
    return ids;
}

std::vector<std::string> main_window_ids(const Env& env) {
    return window_ids_titled(env, "Tavrelin");
}

std::string main_window_id(const Env& env) {
    auto ids = main_window_ids(env);
    return ids.empty() ? std::string() : ids.front();
}

std::string wait_for_main_window(const Env& env, std::chrono::milliseconds timeout) {
    std::string id;
    // The assignment inside the condition keeps the last lookup, so `id` is empty after a timeout.
    wait_until([&] { return !(id = main_window_id(env)).empty(); }, timeout);
    return id;
}

// Asks the client to close, as a window manager does for its close button; the client may still
// refuse or put up a question first.
bool request_window_close(const std::string& display_name, const std::string& window_text) {
    XLibrary x;
    auto intern_atom = x.get<Atom(Display*, const char*, Bool)>("XInternAtom");
    auto send_event = x.get<Status(Display*, Window, Bool, long, XEvent*)>("XSendEvent");
    auto flush = x.get<int(Display*)>("XFlush");
    if (!intern_atom || !send_event || !flush)
        return false;
    return with_display(x, display_name, [&](Display* display) {
        Window window = window_of(window_text);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        bool sent = send_event(display, window, False, NoEventMask, &event) != 0;
        flush(display);
        return sent;
    });
}

bool hide_window(const std::string& display_name, const std::string& window_text) {
    XLibrary x;
    auto unmap = x.get<int(Display*, Window)>("XUnmapWindow");
    auto set_input_focus = x.get<int(Display*, Window, int, Time)>("XSetInputFocus");
    auto sync = x.get<int(Display*, Bool)>("XSync");
    if (!unmap || !set_input_focus || !sync)
        return false;
    return with_display(x, display_name, [&](Display* display) {
        unmap(display, window_of(window_text));
        // Moves the focus off the hidden window explicitly, so that the keyboard follows the
        // pointer's screen and not whatever window the server would fall back to.
        set_input_focus(display, PointerRoot, RevertToParent, CurrentTime);
        sync(display, False);
        return true;
    });
}

// Changes only the advertised state: the window stays mapped, so window_area still calls it
// viewable. To hide it for real there is hide_window.
bool set_window_minimised(const std::string& display_name, const std::string& window_text, bool minimised) {
    XLibrary x;
    auto intern_atom = x.get<Atom(Display*, const char*, Bool)>("XInternAtom");
    auto change_property =
        x.get<int(Display*, Window, Atom, Atom, int, int, const unsigned char*, int)>("XChangeProperty");
    auto default_root = x.get<Window(Display*)>("XDefaultRootWindow");
    auto sync = x.get<int(Display*, Bool)>("XSync");
    if (!intern_atom || !change_property || !default_root || !sync)
        return false;
    return with_display(x, display_name, [&](Display* display) {
        Window root = default_root(display);
        Atom state = intern_atom(display, "_NET_WM_STATE", False);
        Atom hidden = intern_atom(display, "_NET_WM_STATE_HIDDEN", False);
        // GDK reads the hidden state only from a manager that says it supports it.
        auto check = static_cast<long>(root);
        change_property(display, root, intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
        long supported[] = {static_cast<long>(state), static_cast<long>(hidden)};
        change_property(display, root, intern_atom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(supported), 2);
        auto value = static_cast<long>(hidden);
        // Replacing with one element sets the hidden state, and replacing with none leaves an
        // empty list, which clears it. Either way, other states held in the property are dropped.
        change_property(display, window_of(window_text), state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), minimised ? 1 : 0);
        sync(display, False);
        return true;
    });
}

// Gives the id in the same hexadecimal form as the window searches, so the two can be compared as
// text. When no particular window has the focus it is a special value: after hide_window it reads
// "0x1", which is PointerRoot.
std::string focused_window(const std::string& display_name) {
    XLibrary x;
    auto sync = x.get<int(Display*, Bool)>("XSync");
    auto get_input_focus = x.get<int(Display*, Window*, int*)>("XGetInputFocus");
    if (!sync || !get_input_focus)
        return {};
    Window focus = 0;
    int revert = 0;
    bool read = with_display(x, display_name, [&](Display* display) {
        sync(display, False);
        get_input_focus(display, &focus, &revert);
        return true;
    });
    // An empty result means the display could not be asked, unlike "0x0", which means that nothing
    // has the focus.
    if (!read)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(focus));
    return text;
}

} // namespace testing_support
