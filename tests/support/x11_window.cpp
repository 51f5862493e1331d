#include "support/x11_window.h"

#include "support/process_harness.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fstream>
#include <regex>
#include <string>

namespace testing_support {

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
    std::ofstream(file) << script;
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = file.string();
    env["TAVRELIN_PAGE_CONSOLE"] = "1";
}

std::vector<std::string> main_window_ids(const Env& env) {
    std::string tree = run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env);
    static const std::regex titled(R"((0x[0-9a-f]+) "Tavrelin")");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), titled); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}

std::string main_window_id(const Env& env) {
    auto ids = main_window_ids(env);
    return ids.empty() ? std::string() : ids.front();
}

std::string wait_for_main_window(const Env& env, std::chrono::milliseconds timeout) {
    std::string id;
    wait_until([&] { return !(id = main_window_id(env)).empty(); }, timeout);
    return id;
}

bool request_window_close(const std::string& display_name, const std::string& window_text) {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
    auto intern_atom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
    auto send_event =
        reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(library, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XFlush"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
    bool sent = false;
    if (open_display && intern_atom && send_event && flush && close_display) {
        if (Display* display = open_display(display_name.c_str())) {
            Window window = std::stoul(window_text, nullptr, 16);
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = send_event(display, window, False, NoEventMask, &event) != 0;
            flush(display);
            close_display(display);
        }
    }
    dlclose(library);
    return sent;
}

} // namespace testing_support
