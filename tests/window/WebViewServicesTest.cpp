// The web view's services in the real window: local storage survives a restart made through
// plugin:process|restart, the restarted app is again the one running instance, the clipboard takes a
// write from the app's origin, and a granted zoom changes the page's zoom level.

#include "support/x11_window.h"

#include <gtest/gtest.h>
#include <regex>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// The page script runs once per start and picks its part from a counter in local storage: the
// first run stores 1 and asks for a restart, the next one tries the clipboard and the zoom. Its
// console lines reach the test through the host's stderr, which gathers the output of both runs.
// Counting main windows then shows whether one instance is left, both after the restart and after
// a further start.
int count_windows(const Env& env) {
    return static_cast<int>(main_window_ids(env).size());
}

class WebViewServices : public RealWindowTest {};

} // namespace

TEST_F(WebViewServices, StorageSurvivesARestartAsTheOneInstanceAndClipboardAndZoomWork) {
    keep_sidecar_out(env, home.path());
    // The script's pauses give storage and zoom time to take effect. Setting the zoom to 1 first
    // gives `before` a known base, whatever scale was in force.
    set_page_script(env, home.path(), R"JS(
(async () => {
  const runs = Number(localStorage.getItem("probe-runs") || "0");
  console.log("probe-start runs=" + runs + " visibility=" + document.visibilityState);
  if (runs === 0) {
    localStorage.setItem("probe-runs", "1");
    await new Promise(resolve => setTimeout(resolve, 500));
    hostBridge.invoke("plugin:process|restart", {}).catch(e => console.log("probe-restart-failed=" + e));
    return;
  }
  const clip = await navigator.clipboard.writeText("probe-clip").then(() => "written", e => "refused " + e);
  console.log("probe-clipboard " + clip + " secure=" + window.isSecureContext);
  // Let the UI apply its own saved scale first.
  await new Promise(resolve => setTimeout(resolve, 1500));
  await hostBridge.invoke("plugin:webview|set_webview_zoom", { label: "main", value: 1 });
  await new Promise(resolve => setTimeout(resolve, 300));
  const before = window.innerWidth;
  await hostBridge.invoke("plugin:webview|set_webview_zoom", { label: "main", value: 1.5 });
  await new Promise(resolve => setTimeout(resolve, 500));
  console.log("probe-zoom before=" + before + " after=" + window.innerWidth);
})().catch(e => console.log("probe-failed=" + e));
)JS");

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-start runs=0 visibility=visible", 30s, true))
        << host.stderr_text();
    // `runs=1` can only come from a page that read back the value stored before the restart.
    ASSERT_TRUE(host.wait_for_output("probe-start runs=1", 30s, true)) << host.stderr_text();
    ASSERT_TRUE(host.wait_for_output("probe-zoom", 15s, true)) << host.stderr_text();
    // The script logs the clipboard result before the zoom result, so the line should already be
    // there and a short wait is enough.
    EXPECT_TRUE(host.wait_for_output("probe-clipboard written secure=true", 1s, true)) << host.stderr_text();
    EXPECT_TRUE(host.running()) << "the restart replaced the process rather than handing over and exiting";
    EXPECT_EQ(host.stderr_text().find("probe-restart-failed"), std::string::npos) << host.stderr_text();

    std::smatch zoom;
    std::string text = host.stderr_text();
    ASSERT_TRUE(std::regex_search(text, zoom, std::regex(R"(probe-zoom before=(\d+) after=(\d+))")));
    EXPECT_EQ(std::stoi(zoom[1]), 1200);
    // The window keeps its size while the zoom grows, so the page's width in CSS pixels shrinks:
    // 1200 / 1.5 = 800.
    EXPECT_EQ(std::stoi(zoom[2]), 800) << text;
    // Polled, since the window from before the restart may take a moment to go.
    EXPECT_TRUE(wait_until([&] { return count_windows(env) == 1; }, 5s)) << count_windows(env);

    // A later start hands over to the restarted instance and ends at once.
    Process second({TAVRELIN_BINARY}, env, home.path(), "second");
    auto status = second.wait_for_exit(15s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(count_windows(env), 1);

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
}
