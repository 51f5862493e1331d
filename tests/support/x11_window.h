#pragma once

// Real-window tests: a fixture with a private X display and private folders, the page script and
// environment a host run in it takes, finding the app's main window, and acting on a window from outside:
// asking it to close the way a window manager does (WM_DELETE_WINDOW, so the app goes through its own exit
// path), hiding it, reading the focus. libX11 is loaded at run time; the tests link no X library. Everything
// here runs on the test's thread.

#include "support/process_harness.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

using Env = std::map<std::string, std::string>;

// A private Xvfb display, a private home and `env` = base_env(home) on that display. SetUp fails the test
// when Xvfb does not start. The display is the first member, so it outlives whatever a test starts on it.
class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override;

    Xvfb display;
    TempDir home;
    Env env;
};

// Points the host at a runtime socket nobody serves (external mode), so the run launches no sidecar.
void keep_sidecar_out(Env& env, const std::filesystem::path& home);

// Has the host put `script` into the page at document end and print the page's console (WebKit writes it to
// standard error).
void set_page_script(Env& env, const std::filesystem::path& home, const std::string& script);

// The ids of the windows titled `title` on the display in `env`, in the order xwininfo lists them.
std::vector<std::string> window_ids_titled(const Env& env, const std::string& title);

// The ids of the windows titled "Tavrelin" on the display in `env`, in the order xwininfo lists them.
std::vector<std::string> main_window_ids(const Env& env);

// The id of the app's main window on the display in `env`; empty while there is none.
std::string main_window_id(const Env& env);

// Waits up to `timeout` for the app's main window; empty when none came.
std::string wait_for_main_window(const Env& env, std::chrono::milliseconds timeout);

// Window ids are written as xwininfo prints them, e.g. "0x1200007".

// Sends WM_DELETE_WINDOW to `window` on `display`.
bool request_window_close(const std::string& display, const std::string& window);

// Unmaps `window` and moves the input focus away from it, as another X client could.
bool hide_window(const std::string& display, const std::string& window);

// Minimises `window` (or shows it again) the way a window manager does: the root announces a manager that
// supports _NET_WM_STATE_HIDDEN, and the window's _NET_WM_STATE holds that state (or nothing).
bool set_window_minimised(const std::string& display, const std::string& window, bool minimised);

// The window that has the input focus on `display`; empty when it cannot be read.
std::string focused_window(const std::string& display);

} // namespace testing_support
