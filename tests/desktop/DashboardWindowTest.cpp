// The dashboard in the real window against the bundled stand-in: with a wallet made through the runtime
// and the page reloaded, it shows its chart, tiles and feed with the stand-in's agents' data.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

#include <thread>

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class DashboardWindow : public DesktopSession {};

constexpr const char* kDashboardScript = R"(
const tileText = (label) => [...document.querySelectorAll('[data-screen="dashboard"] div')]
  .find((d) => d.children.length > 0 && d.textContent.startsWith(label))?.textContent;
(async () => {
  if (!(await signedInWallet('dashboard'))) return;
  await until('the dashboard', () => document.querySelector('[data-screen="dashboard"]'));
  const chart = await until('a drawn chart', () => {
    const element = document.querySelector('[data-testid="pnl-chart"]');
    return element && Number(element.getAttribute('data-runs')) > 0 && element.querySelector('path.pnl-line') && element;
  });
  const headline = await until('the headline', () => document.querySelector('[data-testid="pnl-headline"]')?.textContent.includes('in total')
    && document.querySelector('[data-testid="pnl-headline"]').textContent);
  const feed = await until('the feed', () => {
    const panel = document.querySelector('[role="tabpanel"]');
    return panel && panel.innerText.includes('sources:') && panel;
  });
  const pending = await until('the pending approvals', () => {
    const text = tileText('Pending approvals');
    return text && /[1-9]/.test(text) && text;
  });
  await pause(1500);
  report('dashboard', {runs: Number(chart.getAttribute('data-runs')), headline, pending, feedLines: feed.innerText.split('\n').length});
})().catch((e) => report('dashboard', {error: failed(e)}));
)";

// The dashboard, then one report per change of the page's visibility.
constexpr const char* kVisibilityScript = R"(
(async () => {
  if (!(await signedInWallet('dashboard'))) return;
  await until('the dashboard', () => document.querySelector('[data-screen="dashboard"]'));
  document.addEventListener('visibilitychange', () => report(document.visibilityState, true));
  report('dashboard', document.visibilityState);
})().catch((e) => report('dashboard', {error: failed(e)}));
)";

// Answered runtime calls of `method` in the bundled runtime's log so far.
int answered_calls(const std::filesystem::path& log, const std::string& method) {
    std::string text = read_file(log);
    std::string line = ": " + method + " ok (";
    int n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

} // namespace

// A minimised window is a hidden page: the views' polls (the dashboard's batch) rest while the autonomy
// status goes on, and showing the window fetches again at once.
TEST_F(DashboardWindow, MinimisedPausesTheViewsPollsAndShowingResumesThem) {
    use_fixture_world();
    start_host(std::string(kDriveHelpers) + kVisibilityScript);
    auto shown = reported("dashboard", 150s);
    if (auto pid_file = wait_for_json_file(data_dir() / "sidecar.pid", 5s))
        watch_runtime((*pid_file)["pid"].get<int>());
    ASSERT_TRUE(shown) << host_output();
    ASSERT_EQ(*shown, "visible") << shown->dump();
    auto log = data_dir() / "logs" / "sidecar.log";
    std::string window = main_window_id(env);
    ASSERT_TRUE(wait_until([&] { return answered_calls(log, "judgments.list") >= 2; }, 30s)) << host_output();

    ASSERT_TRUE(set_window_minimised(env.at("DISPLAY"), window, true));
    ASSERT_TRUE(reported("hidden", 20s)) << "the page did not learn that its window was minimised\n" << host_output();
    // A fetch already under way may still be answered.
    std::this_thread::sleep_for(1s);
    int batch = answered_calls(log, "judgments.list");
    int autonomy = answered_calls(log, "autonomy.status");
    // Three of the batch's intervals and two of the autonomy status's.
    std::this_thread::sleep_for(7s);
    EXPECT_EQ(answered_calls(log, "judgments.list"), batch) << "the dashboard polled while minimised";
    EXPECT_GE(answered_calls(log, "autonomy.status"), autonomy + 1) << "the autonomy status stopped while minimised";

    ASSERT_TRUE(set_window_minimised(env.at("DISPLAY"), window, false));
    ASSERT_TRUE(reported("visible", 20s)) << host_output();
    EXPECT_TRUE(wait_until([&] { return answered_calls(log, "judgments.list") > batch; }, 10s))
        << "showing the window fetched nothing\n" << host_output();
}

TEST_F(DashboardWindow, ShowsTheChartTilesAndFeedFromTheStandIn) {
    use_fixture_world();
    start_host(std::string(kDriveHelpers) + kDashboardScript);
    auto shown = reported("dashboard", 150s);
    watch_launched_runtime();
    ASSERT_TRUE(shown) << host_output();
    ASSERT_FALSE(shown->contains("error")) << shown->dump();
    EXPECT_GT((*shown)["runs"].get<int>(), 0) << shown->dump();
    EXPECT_GT((*shown)["feedLines"].get<int>(), 3) << shown->dump();
    expect_screen_shown("dashboard");
}
