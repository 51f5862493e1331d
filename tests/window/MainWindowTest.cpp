// The real host binary in a real window on a private X display: the window's title and sizes, and a page
// call that goes through hostBridge to the host and back.

#include "support/x11_window.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class MainWindow : public RealWindowTest {};

} // namespace

TEST_F(MainWindow, OpensAtItsSizeWithItsTitleAndAnswersThePage) {
    keep_sidecar_out(env, home.path());
    set_page_script(env, home.path(),
                    "hostBridge.invoke('plugin:app|version', {}).then("
                    "v => console.log('probe-version=' + v), e => console.log('probe-error=' + e));\n");

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-version=0.1.11", 30s, /*from_stderr=*/true))
        << "stdout:\n"
        << host.stdout_text() << "\nstderr:\n"
        << host.stderr_text();

    std::string id = wait_for_main_window(env, 10s);
    ASSERT_FALSE(id.empty());
    std::string info = run_capture({"/usr/bin/xwininfo", "-id", id}, env);
    EXPECT_NE(info.find("Width: 1200"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 780"), std::string::npos) << info;
    std::string hints = run_capture({"/usr/bin/xprop", "-id", id, "WM_NORMAL_HINTS", "WM_NAME"}, env);
    EXPECT_NE(hints.find("program specified minimum size: 880 by 620"), std::string::npos) << hints;
    EXPECT_NE(hints.find("WM_NAME(STRING) = \"Tavrelin\""), std::string::npos) << hints;
    EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
