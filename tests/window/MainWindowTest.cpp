// The real host binary in a real window on a private X display: the window's title and sizes, and a page
// call that goes through hostBridge to the host and back.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/process_harness.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

std::string window_id(const std::map<std::string, std::string>& env) {
    std::string tree = run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env);
    std::smatch match;
    if (std::regex_search(tree, match, std::regex(R"((0x[0-9a-f]+) "Tavrelin")")))
        return match[1];
    return {};
}

} // namespace

TEST(MainWindow, OpensAtItsSizeWithItsTitleAndAnswersThePage) {
    Xvfb display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TempDir home;
    auto env = base_env(home.path());
    env["DISPLAY"] = display.display();
    env["TAVRELIN_PAGE_CONSOLE"] = "1";
    // WebKit writes page console lines to standard error.
    // Keep the sidecar out of this test: external mode launches nothing.
    env["TAVRELIN_SOCKET"] = (home.path() / "runtime" / "unused.sock").string();
    auto probe = home.path() / "probe.js";
    std::ofstream(probe) << "hostBridge.invoke('plugin:app|version', {}).then("
                            "v => console.log('probe-version=' + v), e => console.log('probe-error=' + e));\n";
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = probe.string();

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-version=0.1.11", 30s, /*from_stderr=*/true))
        << "stdout:\n" << host.stdout_text() << "\nstderr:\n" << host.stderr_text();

    std::string id;
    ASSERT_TRUE(wait_until([&] { return !(id = window_id(env)).empty(); }, 10s));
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
