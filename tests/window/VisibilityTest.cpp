// document.visibilityState follows the window being minimised: the display pretends to have a window
// manager (the EWMH hints on the root window) that marks the window hidden and shows it again.

#include "support/process_harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace testing_support;
using namespace std::chrono_literals;

TEST(Visibility, FollowsTheWindowBeingMinimisedAndRestored) {
    Xvfb display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TempDir home;
    auto env = base_env(home.path());
    env["DISPLAY"] = display.display();
    std::string root_info = run_capture({"/usr/bin/xwininfo", "-root"}, env);
    std::smatch root;
    ASSERT_TRUE(std::regex_search(root_info, root, std::regex(R"(Window id: (0x[0-9a-f]+))"))) << root_info;
    run_capture({"/usr/bin/xprop", "-root", "-f", "_NET_SUPPORTING_WM_CHECK", "32x", "-set",
                 "_NET_SUPPORTING_WM_CHECK", root[1]},
                env);
    run_capture({"/usr/bin/xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
                 "_NET_WM_STATE,_NET_WM_STATE_HIDDEN"},
                env);

    env["TAVRELIN_PAGE_CONSOLE"] = "1";
    env["TAVRELIN_SOCKET"] = (home.path() / "runtime" / "unused.sock").string();
    auto probe = home.path() / "probe.js";
    std::ofstream(probe) << "console.log('probe-visibility ' + document.visibilityState);\n"
                            "document.addEventListener('visibilitychange', () => "
                            "console.log('probe-visibility ' + document.visibilityState));\n";
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = probe.string();
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-visibility visible", 30s, true)) << host.stderr_text();

    std::string id;
    ASSERT_TRUE(wait_until(
        [&] {
            std::smatch m;
            std::string tree = run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env);
            if (!std::regex_search(tree, m, std::regex(R"((0x[0-9a-f]+) "Tavrelin")")))
                return false;
            id = m[1];
            return true;
        },
        10s));
    run_capture({"/usr/bin/xprop", "-id", id, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                 "_NET_WM_STATE_HIDDEN"},
                env);
    EXPECT_TRUE(host.wait_for_output("probe-visibility hidden", 10s, true)) << host.stderr_text();
    run_capture({"/usr/bin/xprop", "-id", id, "-remove", "_NET_WM_STATE"}, env);
    EXPECT_TRUE(wait_until(
        [&] {
            std::string text = host.stderr_text();
            return text.rfind("probe-visibility visible") > text.find("probe-visibility hidden");
        },
        10s))
        << host.stderr_text();

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
