// The page's open dialog reaches the toolkit: asking for a folder with a title opens a native chooser
// window under that title over the app's window.

#include "support/file_chooser.h"
#include "support/x11_window.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class DialogWindow : public RealWindowTest {};

} // namespace

TEST_F(DialogWindow, OpensTheNativeChooserWithThePagesTitle) {
    keep_sidecar_out(env, home.path());
    set_page_script(env, home.path(),
                    "hostBridge.invoke('plugin:dialog|open', { options: { directory: true, multiple: false, "
                    "title: 'Choose the probe folder' } }).then(v => console.log('probe-answer=' + v), "
                    "e => console.log('probe-error=' + e));\n");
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

// Without a starting folder the chooser must still take a folder typed at the keyboard: left on its
// recent-files list it ignored one.
TEST_F(DialogWindow, AFolderTypedIntoTheChooserComesBackToThePage) {
    keep_sidecar_out(env, home.path());
    auto folder = home.path() / "picked folder";
    std::filesystem::create_directories(folder);
    set_page_script(env, home.path(),
                    "hostBridge.invoke('plugin:dialog|open', { options: { directory: true, multiple: false, "
                    "title: 'Choose the typed folder' } }).then(v => console.log('probe-answer=' + "
                    "JSON.stringify(v)), e => console.log('probe-error=' + e));\n");
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    EXPECT_TRUE(choose_in_file_chooser(env, "Choose the typed folder", folder.string()))
        << host.stderr_text();
    EXPECT_TRUE(host.wait_for_output("probe-answer=\"" + folder.string() + "\"", 30s, true))
        << host.stderr_text();
    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
