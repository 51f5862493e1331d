// The first run in the real window against the bundled stand-in, as a user goes through it: a created
// wallet and the first agent (whose creation restarts the runtime), an imported phrase, and a backup
// archive restored after a factory reset, picked in the native file chooser typed in at the keyboard.
// Each ends in the main layout; the agent made in the first comes back from the archive.

#include "desktop/desktop_session.h"
#include "support/file_chooser.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

// Walks one host through wallet creation, import and restore, with a page script doing the
// clicking and the test following its reports. The script starts afresh on every page load, so it
// keeps its place with setStage, and the agent list and archive path in sessionStorage. The test
// has to wait for the steps in the order the script reports them. Control passes the other way
// once, when the page waits for the test to fill in the native file chooser. A script failure is
// reported as "step-restored" with an error, so a failure before that shows up as a missing
// earlier step.
class OnboardingWindow : public DesktopSession {};

// `backupFolder` is put in front by the test. Each step reports "step-NAME" and holds still a moment,
// so that the test's screenshot shows it. Texts are the English catalogue's.
constexpr const char* kOnboardingScript = R"(
const passphrase = 'desktop-test-pass';
const archivePassphrase = 'archive-passphrase';
const phrase = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';
const step = async (name, value = true) => {
  report('step-' + name, value);
  await pause(3000);
};
const visibleAgents = async () => (await rpc('config.getAgents')).filter((a) => !a.hidden).map((a) => a.name || a.agentId);
const passphrases = () => {
  fill(labelledField('passphrase (min 8 chars)'), passphrase);
  fill(labelledField('confirm passphrase'), passphrase);
};
const consentsAndOn = async () => {
  await clickButton('the continue button', 'CONTINUE');
};
(async () => {
  await pause(0);
  if (stage() === null) {
    await onboardingShown();
    passphrases();
    await step('create');
    setStage('created');
    await clickButton('the next button', 'NEXT');
    await consentsAndOn();
    await clickButton('the create button', 'CREATE AGENT');
    await mainLayout();
    const agents = await visibleAgents();
    sessionStorage.setItem('e2e-agents', JSON.stringify(agents));
    await until('the new agent in the sidebar', () => agents.length > 0 && [...document.querySelectorAll('nav *')].some((e) => e.textContent.trim() === agents[0]));
    await step('created', {agents});
    await rpc('wallet.delete', {passphrase});
    setStage('import');
    location.reload();
    return;
  }
  if (stage() === 'import') {
    await onboardingShown();
    await clickButton('the import link', 'I already have a wallet \u25b8');
    fill(await until('the phrase field', () => labelledField('recovery phrase (12 or 24 words)')), '  ' + phrase.replace(/ /g, '  ') + '\n');
    passphrases();
    await step('import');
    setStage('imported');
    await clickButton('the import button', 'IMPORT WALLET');
    await consentsAndOn();
    await clickButton('the enter button', 'ENTER CONSOLE');
    await mainLayout();
    await step('imported', {agents: await visibleAgents()});
    const archive = await rpc('wallet.backupExport', {directory: backupFolder, passphrase: archivePassphrase, includeKeystore: true, includeHistory: true});
    sessionStorage.setItem('e2e-archive', archive.path);
    await rpc('wallet.factoryReset', {confirm: 'factory-reset'});
    await hostBridge.invoke('sidecar_restart', {});
    setStage('restore');
    location.reload();
    return;
  }
  if (stage() === 'restore') {
    await onboardingShown();
    await clickButton('the import link', 'I already have a wallet \u25b8');
    await clickButton('the restore link', 'Restore from a backup instead\u2026');
    await clickButton('the archive button', 'Choose backup file\u2026');
    const archive = sessionStorage.getItem('e2e-archive');
    report('chooser', {path: archive});
    await until('the archive\'s manifest', () => document.body.innerText.includes(archive), 120000);
    fill(labelledField('Archive passphrase'), archivePassphrase);
    await step('restore');
    setStage('restored');
    await clickButton('the restore button', 'Restore and restart');
  }
  await mainLayout();
  const expected = JSON.parse(sessionStorage.getItem('e2e-agents'));
  await until('the restored agent', () => [...document.querySelectorAll('nav *')].some((e) => e.textContent.trim() === expected[0]));
  const status = await rpc('wallet.status');
  await step('restored', {agents: await visibleAgents(), expected, hasWallet: status.hasWallet});
})().catch((e) => report('step-restored', {error: failed(e)}));
)";

} // namespace

TEST_F(OnboardingWindow, CreateImportAndRestoreEachEndInTheMainLayout) {
    auto backups = home.path() / "backups";
    std::filesystem::create_directories(backups);
    // The order matters: the script uses the helpers and backupFolder, so both come before it.
    // Dumping the path as JSON yields a quoted and escaped string that is also a valid JavaScript
    // literal.
    start_host(std::string(kDriveHelpers) + "const backupFolder = " + shell::Json(backups.string()).dump() +
               ";\n" + kOnboardingScript);
    // Waits for one report and takes the screenshot while the page still holds for 3000 ms. With
    // no report there is no screenshot, and the empty result fails the caller's assertion.
    auto step = [&](const std::string& name) {
        auto value = reported("step-" + name, 240s);
        if (value)
            screenshot("onboarding-" + name);
        return value;
    };
    ASSERT_TRUE(step("create")) << host_output();
    // Read before waiting for "created", because creating the agent restarts the runtime and this
    // first pid is needed for the comparison below.
    auto first = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(first);
    watch_runtime((*first)["pid"].get<int>());

    auto created = step("created");
    ASSERT_TRUE(created) << host_output();
    ASSERT_EQ((*created)["agents"].size(), 1u) << created->dump();
    // The first agent's creation restarted the runtime, and the agent is still there.
    auto after_create = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(after_create);
    EXPECT_NE((*after_create)["pid"], (*first)["pid"]);
    watch_runtime((*after_create)["pid"].get<int>());

    // Reported with the import form filled in but not yet submitted. The page has deleted the
    // first wallet and reloaded by then.
    ASSERT_TRUE(step("import")) << host_output();
    auto imported = step("imported");
    ASSERT_TRUE(imported) << host_output();
    // Compares the visible agents' names, or their ids where a name is empty, so hidden agents
    // play no part.
    EXPECT_EQ((*imported)["agents"], (*created)["agents"]) << "the import resumes the wallet's agents";

    // Read without the step helper because the page does not pause here: it polls up to 120000 ms
    // for the archive's path to appear in its text, and the chooser has to be answered within that
    // time.
    auto chooser = reported("chooser", 240s);
    ASSERT_TRUE(chooser) << host_output();
    auto archive = (*chooser)["path"].get<std::string>();
    EXPECT_EQ(std::filesystem::path(archive).parent_path(), backups);
    EXPECT_TRUE(choose_in_file_chooser(env, "Choose backup file\u2026", archive)) << host_output();
    ASSERT_TRUE(step("restore")) << host_output();

    // The script's catch uses this same name, so a value may be present and still be a failure;
    // hence the check for "error" before the fields are read.
    auto restored = step("restored");
    ASSERT_TRUE(restored) << host_output();
    ASSERT_FALSE(restored->contains("error")) << restored->dump() << "\n" << host_output();
    // A factory reset lies between the two lists, so a match shows that the agent came back
    // through the restore.
    EXPECT_EQ((*restored)["agents"], (*created)["agents"]) << restored->dump();
    EXPECT_EQ((*restored)["hasWallet"], true) << "the archive carried the keystore";
    // A missing pid file is tolerated here, as the checks are already done and only the last
    // runtime is left to watch.
    if (auto last = wait_for_json_file(data_dir() / "sidecar.pid", 5s))
        watch_runtime((*last)["pid"].get<int>());
}
