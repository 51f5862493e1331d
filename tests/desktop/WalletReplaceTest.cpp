// The wallet's replace in Settings · Wallet, in the real window against the bundled stand-in: the replace
// restarts the runtime, which comes back with its wallet locked, and the screen unlocks it again with the
// passphrase typed into the dialog; the payer line with its QR code and the fleet show the new wallet.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class WalletReplace : public DesktopSession {};

// The first load makes a backed-up wallet through runtime calls and reloads into the main layout; the
// second replaces it in the dialog. The replaced wallet is a new one, so it is no longer backed up.
constexpr const char* kReplaceScript = R"(
const firstPhrase = 'abandon ability able about above absent absorb abstract absurd abuse access accident';
const secondPhrase = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';
const passphrase = 'desktop-test-pass';
const openWalletPanel = async () => {
  (await until('the settings button', () => document.querySelector('button[aria-label="Settings"]'))).click();
  (await until('the wallet entry', () => byText('nav[aria-label="Settings"] button', 'Wallet'))).click();
};
(async () => {
  if (stage() === null) {
    await onboardingShown();
    await rpc('wallet.importDirect', {mnemonic: firstPhrase, passphrase});
    await rpc('wallet.export', {passphrase});
    setStage('replace');
    report('seeded', true);
    location.reload();
    return;
  }
  if (stage() === 'replace') {
    await openWalletPanel();
    (await until('the replace button', () => byText('button', 'Import existing wallet'))).click();
    const dialog = await until('the replace dialog', () => document.querySelector('[role="dialog"]'));
    fill(dialog.querySelector('textarea'), secondPhrase);
    fill(dialog.querySelector('input[type="password"]'), passphrase);
    fill([...dialog.querySelectorAll('input')].filter((i) => i.type === 'text').pop(), 'replace');
    setStage('replaced');
    const confirm = await until('the enabled confirm button', () => {
      const button = byText('[role="dialog"] button', 'Replace wallet');
      return button && !button.disabled && button;
    });
    confirm.click();
    await until('the dialog to close after the restart', () => !document.querySelector('[role="dialog"]'), 120000);
  }
  // The screen hands over to the agents after a replace; come back to look at the wallet.
  await until('the hand-over', () => !document.querySelector('nav[aria-label="Settings"]'));
  await openWalletPanel();
  await until('the payer QR code', () => document.querySelector('[role="img"][aria-label^="QR code for 0x"], img[alt^="QR code for 0x"]'));
  // textContent: the heading is drawn in capitals.
  await until('the fleet\'s cards', () => document.body.textContent.includes('Wallets \u2014 one per agent')
    && /paper cash|USDT available|No declared wallets yet/.test(document.body.textContent));
  const status = await rpc('wallet.status');
  await pause(800);
  report('replaced', {unlocked: status.unlocked, backedUp: status.backedUp});
})().catch((e) => report('replaced', {error: failed(e)}));
)";

} // namespace

TEST_F(WalletReplace, TheRuntimeRestartsAndTheNewWalletComesBackUnlocked) {
    start_host(std::string(kDriveHelpers) + kReplaceScript);
    ASSERT_TRUE(reported("seeded", 90s)) << host_output();
    auto before = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(before);
    int first_pid = (*before)["pid"].get<int>();
    watch_runtime(first_pid);

    auto replaced = reported("replaced", 240s);
    ASSERT_TRUE(replaced) << host_output();
    ASSERT_FALSE(replaced->contains("error")) << replaced->dump();
    EXPECT_EQ((*replaced)["unlocked"], true) << replaced->dump();
    EXPECT_EQ((*replaced)["backedUp"], false) << "still the first wallet: " << replaced->dump();

    auto after = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(after);
    int second_pid = (*after)["pid"].get<int>();
    EXPECT_NE(second_pid, first_pid) << "the replace did not restart the runtime";
    watch_runtime(second_pid);

    expect_screen_shown("wallet-replaced");
}
