#pragma once

// Real-window tests: a fixture with a private X display and private folders, the page script and
// environment a host run in it takes, finding the app's main window, and asking a window to close the way a
// window manager does (WM_DELETE_WINDOW), so the app goes through its own exit path. libX11 is loaded at run
// time; the tests link no X library. Everything here runs on the test's thread.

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

// The ids of the windows titled "Tavrelin" on the display in `env`, in the order xwininfo lists them.
std::vector<std::string> main_window_ids(const Env& env);

// The id of the app's main window on the display in `env`; empty while there is none.
std::string main_window_id(const Env& env);

// Waits up to `timeout` for the app's main window; empty when none came.
std::string wait_for_main_window(const Env& env, std::chrono::milliseconds timeout);

// Sends WM_DELETE_WINDOW to `window` (an id as xwininfo prints it, e.g. "0x1200007") on `display`.
bool request_window_close(const std::string& display, const std::string& window);

} // namespace testing_support
