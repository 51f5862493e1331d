// Settings · Application in the real window against the bundled stand-in: a start-up option saved there is
// read by the restarted runtime and still shown after the restart, and a factory reset restarts the runtime
// into an erased install, back at the onboarding.

#include "desktop/desktop_session.h"
#include "desktop/page_driving.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

// Drives the settings screen from a page script while the test checks the runtime from outside,
// through its pid file, environment and saved options.
class ApplicationSettings : public DesktopSession {
protected:
    // Puts the shared page helpers in front, because the scripts below call functions such as
    // `until` and `byText` without defining them.
    void start(const std::string& script) { start_host(std::string(kPageDriving) + script); }

    // Waits up to 20 s for the pid file and returns -1 when none appears. After a restart, call it
    // only once the page has reported the new state, or it may still read the old pid. Each pid
    // found also goes to `watch_runtime`.
    int runtime_pid() {
        auto pid_file = wait_for_json_file(data_dir() / "sidecar.pid", 20s);
        if (!pid_file)
            return -1;
        int pid = (*pid_file)["pid"].get<int>();
        watch_runtime(pid);
        return pid;
    }

    // Reads the environment the process was started with, so it shows what the launch passed on,
    // not what was saved later. The process must still be running, as its /proc entry goes with
    // it.
    static bool judgment_recorded(int pid) {
        std::string environ = read_file("/proc/" + std::to_string(pid) + "/environ");
        // Entries in this file end with a NUL. Searching for it too keeps a value such as 10 from
        // passing as 1.
        return environ.find(std::string("TAVRELIN_DEBUG_JUDGMENT=1") + '\0') != std::string::npos;
    }
};

// Reports `saved` before it presses restart and `restarted` once the panel is open again. It keeps
// its place in local variables, not in session storage, so it relies on the page living through
// the restart. The last pause gives a late change of the switch or the note time to show before
// both are read.
constexpr const char* kSaveThenRestart = R"(
(async () => {
  if (!(await withWallet())) return;
  await openSettingsPanel('Application', 'Runtime start-up options');
  const option = await until('the judgment switch', () => switchLabelled('Record judgment details'));
  const before = option.checked;
  option.click();
  await until('the restart note', () => byText('span', 'Restart the runtime to apply the changed options.'));
  report('saved', {before, after: option.checked});
  // The restart section's own button; the note above it has one too.
  (await until('the restart button', () => enabled(lastByText('button', 'Restart runtime')))).click();
  await until('the run screen after the restart', () => !byText('h2', 'Runtime start-up options'), 90);
  // The restarted runtime comes back locked, and the shell asks for the passphrase.
  (await until('the unlock prompt', () => byText('[role="dialog"] button', 'Later'))).click();
  await openSettingsPanel('Application', 'Runtime start-up options');
  const again = await until('the judgment switch', () => switchLabelled('Record judgment details'));
  await pause(1500);
  report('restarted', {
    checked: again.checked,
    note: Boolean(byText('span', 'Restart the runtime to apply the changed options.')),
  });
})().catch((e) => report('saved', {error: failed(e)}));
)";

// The stage after the erase is kept in session storage, which the page keeps over a reload.
constexpr const char* kResetThenRestart = R"(
const afterReset = async () => {
  await onboardingShown();
  report('erased', {status: await rpc('wallet.status', null), onboarding: Boolean(document.querySelector('[data-screen="onboarding"]'))});
};
(async () => {
  if (sessionStorage.getItem('e2e-reset')) return afterReset();
  if (!(await withWallet())) return;
  await openSettingsPanel('Application', 'Factory reset');
  (await until('the erase button', () => enabled(byText('button', 'Erase everything…')))).click();
  const word = await until('the confirm word field', () => document.querySelector('[role="dialog"] input'));
  typeInto(word, 'RESET');
  (await until('the confirm button', () => enabled(byText('[role="dialog"] button', 'Erase and restart')))).click();
  // No backup of this install is known, so the dialog asks once more.
  (await until('the second confirm', () => enabled(byText('[role="dialog"] button', 'Erase without a backup')))).click();
  sessionStorage.setItem('e2e-reset', '1');
  report('erasing', true);
  await afterReset();
})().catch((e) => report('erased', {error: failed(e)}));
)";

} // namespace

TEST_F(ApplicationSettings, AnOptionSavedThereIsStillShownAfterTheRuntimeRestart) {
    start(kSaveThenRestart);
    // Read before the page can press restart: on a fast machine the first runtime is gone right after the
    // save is reported.
    int first = runtime_pid();
    // The option is on by default, so the change to off can be told from a runtime that never read
    // it.
    EXPECT_TRUE(judgment_recorded(first)) << "the first runtime did not start with the default";
    auto saved = reported("saved", 120s);
    ASSERT_TRUE(saved) << host_output();
    ASSERT_FALSE(saved->contains("error")) << saved->dump();
    EXPECT_EQ((*saved)["before"], true);
    EXPECT_EQ((*saved)["after"], false);
    screenshot("application-option-saved");
    auto env_file = shell::Json::parse(read_file(data_dir() / "host-env.json"), nullptr, false);
    // The fallback is true, so a file without the key fails here just like one where the option is
    // still on.
    EXPECT_EQ(env_file.value("debugJudgment", true), false) << env_file.dump();

    // Allows more than the 90 s the script itself may wait for the run screen, and the unlock
    // prompt and the panel come after that.
    auto restarted = reported("restarted", 150s);
    ASSERT_TRUE(restarted) << host_output();
    ASSERT_FALSE(restarted->contains("error")) << restarted->dump();
    EXPECT_EQ((*restarted)["checked"], false) << "the saved option is not shown after the restart";
    EXPECT_EQ((*restarted)["note"], false) << "the restart note outlived the restart";
    int second = runtime_pid();
    // Rules out the -1 of a missing pid file, which would satisfy both checks after it: it differs
    // from the first pid and has no environment to search.
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first) << "the runtime was not restarted";
    EXPECT_FALSE(judgment_recorded(second)) << "the restarted runtime did not read the saved option";
    expect_screen_shown("application-option-after-restart");
}

TEST_F(ApplicationSettings, AFactoryResetRestartsTheRuntimeBackToTheOnboarding) {
    start(kResetThenRestart);
    ASSERT_TRUE(reported("erasing", 120s)) << host_output();
    // Either page can send this: the one that confirmed the erase goes on to the same final step,
    // and a reloaded one is led there by the stage in session storage.
    auto erased = reported("erased", 150s);
    ASSERT_TRUE(erased) << host_output();
    ASSERT_FALSE(erased->contains("error")) << erased->dump();
    // A runtime that restarted without erasing would still report its wallet, so this tells a
    // reset from a plain restart.
    EXPECT_EQ((*erased)["status"]["hasWallet"], false) << erased->dump() << "\nthe runtime's log:\n"
                                                       << read_file(data_dir() / "logs" / "sidecar.log");
    EXPECT_EQ((*erased)["onboarding"], true) << erased->dump();
    // Called for its side effect: the runtime started by the reset has a new pid, which must reach
    // `watch_runtime` as well.
    runtime_pid();
    expect_screen_shown("application-reset-onboarding");
}
