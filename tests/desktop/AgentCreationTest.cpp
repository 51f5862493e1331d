// A wizard creation in the real window against the bundled stand-in: the creation restarts the runtime,
// and the new agent is still listed by the restarted runtime and in the sidebar.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class AgentCreation : public DesktopSession {};

// The page script runs again at every load, so it keeps its stage in session storage: make a wallet and
// hide all of the stand-in's visible agents but the first (ordinary runtime calls), reload into the main layout, create
// an agent in the wizard, and then read what the runtime lists.
constexpr const char* kCreateInWizard = R"(
const rpc = (method, params) => hostBridge.invoke('sidecar_rpc', {method, params});
const until = async (what, test) => {
  const deadline = Date.now() + 45000;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('no ' + what + ' after 45 s: ' + document.body.innerText.slice(0, 300));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
};
const byText = (selector, text) => [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === text);
const listed = async () => {
  const nav = await until('the new agent in the sidebar', () => byText('nav *', 'Agent 2'));
  const agents = await rpc('config.getAgents', null);
  await new Promise((resolve) => setTimeout(resolve, 800));
  report('created', {sidebar: Boolean(nav), agents: agents.filter((a) => !a.hidden).map((a) => a.name || a.agentId)});
};
(async () => {
  const stage = sessionStorage.getItem('e2e-stage');
  if (stage === null) {
    await onboardingShown();
    await rpc('wallet.importDirect', {mnemonic: 'abandon ability able about above absent absorb abstract absurd abuse access accident', passphrase: 'desktop-test-pass'});
    const visible = (await rpc('config.getAgents', null)).filter((a) => !a.hidden);
    for (const {agentId} of visible.slice(1)) await rpc('agents.setHidden', {agentId, hidden: true});
    sessionStorage.setItem('e2e-stage', 'wizard');
    report('seeded', true);
    location.reload();
  } else if (stage === 'wizard') {
    (await until('the sidebar entry', () => byText('nav *', '\uff0b New agent'))).click();
    const create = await until('the create button', () => byText('button', 'Create agent'));
    sessionStorage.setItem('e2e-stage', 'created');
    create.click();
    await listed();
  } else {
    await listed();
  }
})().catch((e) => report('created', {error: failed(e)}));
)";

} // namespace

TEST_F(AgentCreation, TheNewAgentIsStillListedAfterTheRestartItCaused) {
    use_fixture_world();
    start_host(kCreateInWizard);
    ASSERT_TRUE(reported("seeded")) << host_output();
    // The stand-in keeps its state in the data folder; without it the agent cannot outlive the restart.
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(data_dir() / "standin-state.json"); }, 5s))
        << "the stand-in wrote no standin-state.json\n" << host_output();
    auto before = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(before);
    int first_pid = (*before)["pid"].get<int>();

    auto created = reported("created", 90s);
    ASSERT_TRUE(created) << host_output();
    ASSERT_FALSE(created->contains("error")) << created->dump();
    EXPECT_EQ((*created)["sidebar"], true);
    EXPECT_EQ((*created)["agents"], shell::Json::parse(R"(["Macro watcher","Agent 2"])")) << created->dump();

    // The creation restarted the runtime: another process now serves the pipe.
    auto after = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(after);
    int second_pid = (*after)["pid"].get<int>();
    EXPECT_NE(second_pid, first_pid);
    watch_runtime(second_pid);

    expect_screen_shown("agent-created-after-restart");
}
