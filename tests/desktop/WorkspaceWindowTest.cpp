// An agent's workspace in the real window against the bundled stand-in: opened from the sidebar with a
// wallet made through the runtime, its overview, activity and portfolio show the stand-in's data.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

// Page script and test take turns through console reports: the script signs in a wallet, reloads,
// then walks the agent's tabs, while the test waits for each report before it takes a picture. The
// checks on content are the script's own waits, and one that times out is reported as an error
// under "workspace".
class WorkspaceWindow : public DesktopSession {};

// A wait returns the value its test yields, so four feed rows give activity 4, while three give
// false and poll again.
constexpr const char* kWorkspaceScript = R"(
const workspace = () => document.querySelector('[data-screen="agent-workspace"]');
const tab = (name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.trim() === name);
(async () => {
  if (!(await signedInWallet('workspace'))) return;
  const entry = await until('the agent in the sidebar', () => byText('nav button', 'Macro watcher'));
  entry.click();
  await until('the workspace heading', () => workspace() && byText('h1, h2, h3', 'Macro watcher', workspace()));
  await until('the overview', () => tab('Overview')?.getAttribute('aria-selected') === 'true' && workspace().innerText.length > 200);
  await pause(1500);
  // Time for the test to take its picture of the overview before the tabs change.
  report('overview', {});
  await pause(5000);
  tab('Activity').click();
  const activity = await until('the activity feed', () => {
    const items = workspace().querySelectorAll('[role="tabpanel"] li');
    return items.length > 3 && items.length;
  });
  tab('Portfolio').click();
  const positions = await until('the positions', () => /Will /.test(workspace().innerText) && workspace().innerText.includes('$') && workspace().innerText);
  await pause(1500);
  report('workspace', {activity, portfolio: positions.length});
})().catch((e) => report('workspace', {error: failed(e)}));
)";

} // namespace

TEST_F(WorkspaceWindow, ShowsTheAgentsOverviewActivityAndPortfolioFromTheStandIn) {
    // Must come before start_host, which hands env to the new process.
    use_fixture_world();
    start_host(std::string(kDriveHelpers) + kWorkspaceScript);
    auto overview = reported("overview", 150s);
    // Comes before the assertion so that TearDown can still kill a leftover runtime when no
    // overview was reported.
    watch_launched_runtime();
    ASSERT_TRUE(overview) << host_output();
    // Has to finish within the script's five-second pause, before Activity is clicked.
    expect_screen_shown("workspace-overview");
    auto shown = reported("workspace", 120s);
    ASSERT_TRUE(shown) << host_output();
    ASSERT_FALSE(shown->contains("error")) << shown->dump();
    expect_screen_shown("workspace-portfolio");
}
