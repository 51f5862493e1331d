// The dashboard in the real window against the bundled stand-in: with a wallet made through the runtime
// and the page reloaded, it shows its chart, tiles and feed with the stand-in's agents' data.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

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

} // namespace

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
