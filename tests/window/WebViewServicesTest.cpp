// The web view's services in the real window: local storage survives a restart made through
// plugin:process|restart, the restarted app is again the one running instance, the clipboard takes a
// write from the app's origin, and a granted zoom changes the page's zoom level.

#include "support/process_harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

int count_windows(const std::map<std::string, std::string>& env) {
    std::string tree = run_capture({"/usr/bin/xwininfo", "-root", "-tree"}, env);
    static const std::regex titled(R"(0x[0-9a-f]+ "Tavrelin")");
    return static_cast<int>(
        std::distance(std::sregex_iterator(tree.begin(), tree.end(), titled), std::sregex_iterator()));
}

} // namespace

TEST(WebViewServices, StorageSurvivesARestartAsTheOneInstanceAndClipboardAndZoomWork) {
    Xvfb display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TempDir home;
    auto env = base_env(home.path());
    env["DISPLAY"] = display.display();
    env["TAVRELIN_PAGE_CONSOLE"] = "1";
    env["TAVRELIN_SOCKET"] = (home.path() / "runtime" / "unused.sock").string();
    auto probe = home.path() / "probe.js";
    std::ofstream(probe) << R"JS(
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
)JS";
    env["TAVRELIN_TEST_PAGE_SCRIPT"] = probe.string();

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-start runs=0 visibility=visible", 30s, true))
        << host.stderr_text();
    ASSERT_TRUE(host.wait_for_output("probe-start runs=1", 30s, true)) << host.stderr_text();
    ASSERT_TRUE(host.wait_for_output("probe-zoom", 15s, true)) << host.stderr_text();
    EXPECT_TRUE(host.wait_for_output("probe-clipboard written secure=true", 1s, true)) << host.stderr_text();
    EXPECT_TRUE(host.running()) << "the restart replaced the process rather than handing over and exiting";
    EXPECT_EQ(host.stderr_text().find("probe-restart-failed"), std::string::npos) << host.stderr_text();

    std::smatch zoom;
    std::string text = host.stderr_text();
    ASSERT_TRUE(std::regex_search(text, zoom, std::regex(R"(probe-zoom before=(\d+) after=(\d+))")));
    EXPECT_EQ(std::stoi(zoom[1]), 1200);
    EXPECT_EQ(std::stoi(zoom[2]), 800) << text;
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
