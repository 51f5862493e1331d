// The page's open dialog reaches the toolkit: asking for a folder with a title opens a native chooser
// window under that title over the app's window.

#include "support/process_harness.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

TEST(DialogWindow, OpensTheNativeChooserWithThePagesTitle) {
    Xvfb display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TempDir home;
    auto env = base_env(home.path());
    env["DISPLAY"] = display.display();
    env["TAVRELIN_PAGE_CONSOLE"] = "1";
    env["TAVRELIN_SOCKET"] = (home.path() / "runtime" / "unused.sock").string();
    auto probe = home.path() / "probe.js";
    std::ofstream(probe)
        << "hostBridge.invoke('plugin:dialog|open', { options: { directory: true, multiple: false, "
           "title: 'Choose the probe folder' } }).then(v => console.log('probe-answer=' + v), "
           "e => console.log('probe-error=' + e));\n";
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = probe.string();
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    EXPECT_TRUE(wait_until(
        [&] {
            return run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env)
                       .find("\"Choose the probe folder\"") != std::string::npos;
        },
        30s))
        << host.stderr_text();
    EXPECT_EQ(host.stderr_text().find("probe-error="), std::string::npos) << host.stderr_text();
    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
