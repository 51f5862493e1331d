// Backup and restore in the real window against the bundled stand-in, through the toolkit's own file
// chooser typed into at the keyboard: an install with agents is backed up into a chosen folder, erased by a
// factory reset, given only a new wallet, and the archive chosen in the chooser is restored by a runtime
// restart; the restore's report is shown until it is dismissed, and stays dismissed after a reload.

#include "desktop/desktop_session.h"
#include "desktop/page_driving.h"
#include "support/file_chooser.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Stages in session storage, which the page keeps over reloads and runtime restarts.
constexpr const char* kBackupEraseRestore = R"(
const stage = (name) => sessionStorage.setItem('e2e-backup', name);
const passwordIn = (label) => {
  const field = byText('[role="dialog"] label', label) || [...document.querySelectorAll('[role="dialog"] label')].find((l) => l.textContent.startsWith(label));
  return field && field.querySelector('input');
};
const exportBackup = async () => {
  await openSettingsPanel('Application', 'Version and updates');
  const agents = (await rpc('config.getAgents', null)).length;
  (await until('the back-up button', () => enabled(byText('button', 'Back up…')))).click();
  typeInto(await until('the passphrase field', () => passwordIn('Archive passphrase')), 'backup-pass-1');
  typeInto(await until('the repeat field', () => passwordIn('Repeat the passphrase')), 'backup-pass-1');
  report('choose-folder', true);
  (await until('the folder button', () => enabled(byText('[role="dialog"] button', 'Choose folder…')))).click();
  (await until('the confirm button', () => enabled(byText('[role="dialog"] button', 'Back up')), 120)).click();
  await until('the written note', () => byText('[role="dialog"] p', 'The backup was written to:'), 90);
  const path = document.querySelector('[role="dialog"] code').textContent;
  report('exported', {path, agents});
  await pause(1500); // for the test's screenshot of the written note
  byText('[role="dialog"] button', 'Done').click();
};
const erase = async () => {
  (await until('the erase button', () => enabled(byText('button', 'Erase everything…')))).click();
  typeInto(await until('the confirm word field', () => document.querySelector('[role="dialog"] input')), 'RESET');
  (await until('the confirm button', () => enabled(byText('[role="dialog"] button', 'Erase and restart')))).click();
  // The panel polls the backup status slowly, so the backup just written may not be known yet: then the
  // dialog asks for a second press.
  await pause(500);
  const again = enabled(byText('[role="dialog"] button', 'Erase without a backup'));
  report('erase-asked-again', Boolean(again));
  if (again) again.click();
  await onboardingShown();
};
const restore = async () => {
  await openSettingsPanel('Application', 'Version and updates');
  (await until('the restore button', () => enabled(byText('button', 'Restore from backup…')), 90)).click();
  report('choose-archive', {agents: (await rpc('config.getAgents', null)).length});
  (await until('the archive button', () => enabled(byText('[role="dialog"] button', 'Choose backup file…')))).click();
  await until('the archive manifest', () => [...document.querySelectorAll('[role="dialog"] span')].find((s) => s.textContent.startsWith('App version')), 120);
  typeInto(await until('the passphrase field', () => passwordIn('Archive passphrase')), 'backup-pass-1');
  stage('restoring');
  (await until('the restore confirm', () => enabled(byText('[role="dialog"] button', 'Restore and restart')))).click();
  await reportRestored();
};
// A restarted runtime comes back locked; the user puts the unlock prompt off.
const later = () => {
  const button = enabled(byText('[role="dialog"] button', 'Later'));
  if (button) button.click();
};
const reportRestored = async () => {
  const heading = await until('the restore report', () => {
    return [...document.querySelectorAll('strong')].filter(shown).find((s) => /^Restored \d+ entries from the backup\.$/.test(s.textContent.trim()));
  }, 120);
  heading.scrollIntoView({block: 'center'});
  report('restored', {heading: heading.textContent, agents: (await rpc('config.getAgents', null)).length});
  await pause(800);
  report('report-shown', true);
  await pause(2000); // for the test's screenshot of the report
  (await until('the dismiss button', () => enabled(byText('button', 'Dismiss')))).click();
  await until('the report gone', () => !byText('button', 'Dismiss'));
  stage('dismissed');
  location.reload();
};
setInterval(later, 300);
(async () => {
  const now = sessionStorage.getItem('e2e-backup');
  if (now === 'dismissed') {
    await openSettingsPanel('Application', 'Version and updates');
    const status = await rpc('wallet.backupStatus', null);
    await pause(1500);
    report('after-reload', {report: Boolean(byText('button', 'Dismiss')), statusReport: status.report || null});
    return;
  }
  if (now === 'restoring') return reportRestored();
  if (now === 'new-wallet') return restore();
  if (!(await withWallet())) return;
  await exportBackup();
  await erase();
  await rpc('wallet.importDirect', {mnemonic: 'zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong', passphrase: 'new-wallet-pass'});
  stage('new-wallet');
  location.reload();
})().catch((e) => report('failed', failed(e)));
)";

// Steps the test through the page script by its reports. The script drives everything inside the
// page; the test acts on the display at two points, where a file chooser has to be typed into, and
// otherwise waits, checks and takes pictures.
class BackupRestore : public DesktopSession {
protected:
    // The page's report under `key`, or its failure when it failed first.
    std::optional<shell::Json> stage(const std::string& key, std::chrono::milliseconds timeout = 180s) {
        // Stays empty on a page failure as well as on a timeout, so callers assert on it before
        // they dereference it. The two cases differ in the log: a page failure adds its own
        // message first.
        std::optional<shell::Json> value;
        wait_until(
            [&] {
                // The failure is looked at before the key, so a page that reported `key` and then
                // broke still counts as failed. Both lookups use 0ms because the waiting is done
                // by the loop around them.
                if (auto failure = reported("failed", 0ms)) {
                    ADD_FAILURE() << "the page failed before " << key << ": " << failure->dump();
                    // Ends the wait at once with `value` still empty; returning false here would
                    // sit out the whole timeout and add the same failure on every poll.
                    return true;
                }
                value = reported(key, 0ms);
                return value.has_value();
            },
            timeout, 200ms);
        return value;
    }
};

} // namespace

// One script is loaded again after each reload or restart and picks its branch from the stage in
// session storage: none, then new-wallet, restoring and dismissed. The stages awaited below have
// to stay in the order in which those branches report them.
TEST_F(BackupRestore, AnArchiveChosenInTheNativeChooserIsRestoredIntoANewWalletAndItsReportDismissed) {
    // Made before the host starts, because the chooser is given this path as an existing folder,
    // and the archive's parent is compared with it later.
    const fs::path folder = home.path() / "backups";
    fs::create_directories(folder);
    // The fixture world has agents for the archive to carry; a fresh install has none.
    use_fixture_world();
    // The helpers go first: the script calls until, byText, rpc and report without defining them,
    // so they have to be in scope by the time it runs.
    start_host(std::string(kPageDriving) + kBackupEraseRestore);

    // The page reports this just before it clicks the folder button, so the chooser may not be
    // open yet when the next line starts looking for it.
    ASSERT_TRUE(stage("choose-folder")) << host_output();
    ASSERT_TRUE(choose_in_file_chooser(env, "Choose folder…", folder.string())) << "the folder chooser";
    // Carries the path as the dialog shows it and the number of agents counted before the backup;
    // both are used again after the erase.
    auto exported = stage("exported");
    ASSERT_TRUE(exported) << host_output();
    fs::path archive = (*exported)["path"].get<std::string>();
    // Shows that the typed folder was the one used: an archive at backups/NAME.tvbackup has the
    // parent backups and the extension ".tvbackup", dot included.
    EXPECT_EQ(archive.parent_path(), folder) << exported->dump();
    EXPECT_EQ(archive.extension(), ".tvbackup") << exported->dump();
    // Fatal, since this same path is typed into the second chooser and nothing after it could work
    // without the file.
    ASSERT_TRUE(fs::is_regular_file(archive)) << archive;
    int agents = (*exported)["agents"].get<int>();
    // Without this the comparison after the restore could pass on nothing: 0 agents saved and 0
    // agents found would be equal.
    EXPECT_GT(agents, 0);
    // The page leaves the written note up for 1.5 s after its report and then presses Done, so no
    // slow step should come between that report and this picture.
    screenshot("backup-exported");

    // Longer than the default 180 s because the factory reset, the onboarding screen, the import
    // of the new wallet and a reload all lie between the last report and this one.
    auto choosing = stage("choose-archive", 240s);
    ASSERT_TRUE(choosing) << host_output();
    ASSERT_TRUE(choose_in_file_chooser(env, "Choose backup file…", archive.string())) << "the file chooser";

    // The page stores the stage "restoring" before it confirms, so a load caused by the restart
    // goes straight to waiting for the report instead of starting another backup.
    auto restored = stage("restored", 240s);
    ASSERT_TRUE(restored) << host_output();
    // The count from before the erase against the count after the restart, asked from the runtime
    // both times.
    EXPECT_EQ((*restored)["agents"], agents) << "the archive's agents are not back";
    // Sent 0.8 s after the heading was scrolled into view; the report then stays up for 2 s before
    // the page dismisses it, which is the time the picture has.
    ASSERT_TRUE(stage("report-shown"));
    screenshot("backup-restore-report");

    // Comes from the load after the dismissal. The page waits 1.5 s there before it looks for the
    // Dismiss button, so that a report drawn late would still be seen.
    auto after = stage("after-reload", 120s);
    ASSERT_TRUE(after) << host_output();
    EXPECT_EQ((*after)["report"], false) << "the dismissed report came back";
    // The runtime's side of the same question: the page turns a missing report into null, so null
    // here means that the backup status carries none.
    EXPECT_EQ((*after)["statusReport"], nullptr) << after->dump();
    watch_launched_runtime(20s);
    expect_screen_shown("backup-restore-dismissed");
}
