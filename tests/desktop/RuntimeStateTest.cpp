// The stand-in runtime keeps its state across a restart from the host: a wallet made in the window comes
// back locked after `sidecar_restart` and opens only with its own passphrase. The page's calls are what is
// checked; the screenshot shows the window after the restart.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class RuntimeState : public DesktopSession {};

} // namespace

TEST_F(RuntimeState, AWalletMadeBeforeARestartFromTheHostComesBackLocked) {
    start_host(R"(
(async () => {
  await onboardingShown();
  const rpc = (method, params = null) => hostBridge.invoke('sidecar_rpc', {method, params});
  await createWallet('correct horse battery');
  const made = await rpc('wallet.status');
  await hostBridge.invoke('sidecar_restart', {});
  const after = await rpc('wallet.status');
  const wrong = await rpc('wallet.unlock', {passphrase: 'not the passphrase', sessionTtlMs: null})
    .then(() => 'unlocked', failed);
  const right = await rpc('wallet.unlock', {passphrase: 'correct horse battery', sessionTtlMs: null});
  report('restart', {made, after, wrong, right});
})().catch((e) => report('restart', {error: failed(e)}));
)");
    auto answer = reported("restart", 120s);
    ASSERT_TRUE(answer) << host_output();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["made"]["unlocked"], true) << answer->dump();
    EXPECT_EQ((*answer)["after"]["hasWallet"], true) << answer->dump();
    EXPECT_EQ((*answer)["after"]["unlocked"], false) << answer->dump();
    EXPECT_EQ((*answer)["wrong"], std::string("keystore decrypt failed — wrong passphrase?"))
        << answer->dump();
    EXPECT_EQ((*answer)["right"]["unlocked"], true) << answer->dump();

    // The state file is in the data folder and holds no passphrase.
    std::string state = read_file(data_dir() / "standin-state.json");
    EXPECT_NE(state.find("\"hasWallet\":true"), std::string::npos);
    EXPECT_EQ(state.find("correct horse battery"), std::string::npos);
    watch_launched_runtime();

    expect_screen_shown("runtime-restarted-locked");
}
