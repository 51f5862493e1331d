// document.visibilityState follows the window being minimised: the display pretends to have a window
// manager (the EWMH hints on the root window) that marks the window hidden and shows it again.

#include "support/x11_window.h"

#include <gtest/gtest.h>
#include <regex>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// The test plays the window manager's part by writing X properties with xprop, first on the root
// window and then on the host's main window. The root properties are set before the host starts,
// so they are in place when it first looks at the display. The page logs its visibility at load
// and at each change, and the test reads those lines from the host's stderr.
class Visibility : public RealWindowTest {};

} // namespace

TEST_F(Visibility, FollowsTheWindowBeingMinimisedAndRestored) {
    std::string root_info = run_capture({"/usr/bin/xwininfo", "-root"}, env);
    std::smatch root;
    ASSERT_TRUE(std::regex_search(root_info, root, std::regex(R"(Window id: (0x[0-9a-f]+))"))) << root_info;
    // Format `32x` stores the window id as a 32-bit number; `32a` below stores atoms, given by
    // name.
    run_capture({"/usr/bin/xprop", "-root", "-f", "_NET_SUPPORTING_WM_CHECK", "32x", "-set",
                 "_NET_SUPPORTING_WM_CHECK", root[1]},
                env);
    run_capture({"/usr/bin/xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
                 "_NET_WM_STATE,_NET_WM_STATE_HIDDEN"},
                env);

    keep_sidecar_out(env, home.path());
    set_page_script(env, home.path(),
                    "console.log('probe-visibility ' + document.visibilityState);\n"
                    "document.addEventListener('visibilitychange', () => "
                    "console.log('probe-visibility ' + document.visibilityState));\n");
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-visibility visible", 30s, true)) << host.stderr_text();

    std::string id = wait_for_main_window(env, 10s);
    ASSERT_FALSE(id.empty());
    run_capture({"/usr/bin/xprop", "-id", id, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                 "_NET_WM_STATE_HIDDEN"},
                env);
    EXPECT_TRUE(host.wait_for_output("probe-visibility hidden", 10s, true)) << host.stderr_text();
    run_capture({"/usr/bin/xprop", "-id", id, "-remove", "_NET_WM_STATE"}, env);
    EXPECT_TRUE(wait_until(
        [&] {
            std::string text = host.stderr_text();
            // The page logs `visible` at load too, so only one after `hidden` counts. With just
            // these lines in the output, the first `visible` is at 0, `hidden` at 25 and the
            // second `visible` at 49, so 49 > 25 holds.
            return text.rfind("probe-visibility visible") > text.find("probe-visibility hidden");
        },
        10s))
        << host.stderr_text();

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
