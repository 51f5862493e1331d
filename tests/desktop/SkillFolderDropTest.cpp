// Skills · Add from folder in the real window against the bundled stand-in: a folder dragged from another
// program (offering it as text/uri-list, as a file manager does) and dropped on the window opens the
// install preview; the native folder chooser, typed in at the keyboard, does too. A drop on another tab
// does nothing, and no drop navigates the page away.

#include "desktop/desktop_session.h"
#include "support/file_chooser.h"
#include "support/test_runtime.h"
#include "support/x11_input.h"

#include <fstream>

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class SkillFolderDrop : public DesktopSession {
protected:
    // Drags `folder` from a drag source beside the window into the window's middle and drops it once the
    // page has seen the drag pass over it (it reports "over-PHASE").
    void drop_folder(const std::filesystem::path& folder, const std::string& phase) {
        const std::string& display = env.at("DISPLAY");
        Process source({TAVRELIN_DRAG_SOURCE, "1400", "60", folder.string()}, env, home.path(),
                       "drag-" + phase);
        ASSERT_TRUE(source.wait_for_output("shown", 30s)) << source.stderr_text();
        auto from = window_area(display, wait_for_shown_window(env, "Drag source", 30s));
        auto to = window_area(display, main_window_id(env));
        ASSERT_TRUE(from && to);
        ASSERT_TRUE(press_pointer_at(display, from->centre())) << "no XTEST on the display";
        ScreenPoint over = to->centre();
        move_pointer(display, from->centre(), over);
        // A busy toolkit may need more motion before the page hears of the drag.
        bool seen = false;
        for (int wiggle = 0; !seen && wiggle < 30; ++wiggle) {
            seen = reported("over-" + phase, 2s).has_value();
            if (!seen)
                move_pointer(display, over, {over.x + (wiggle % 2 ? -8 : 8), over.y});
        }
        release_pointer(display);
        EXPECT_TRUE(seen) << "the page never saw the drag\n" << host_output();
        EXPECT_TRUE(source.wait_for_output("drag-end", 30s)) << source.stdout_text();
        source.kill_and_wait();
    }
};

// The first load makes a wallet through runtime calls and reloads into the main layout; the second opens
// Skills and reports each step. `alive` tells the test that the first document still runs: a navigation
// would start the script again on a new one.
constexpr const char* kDropScript = R"(
let phase = 'none';
const seen = new Set();
document.addEventListener('dragover', () => {
  if (!seen.has(phase)) { seen.add(phase); report('over-' + phase, true); }
});
const drops = [];
hostBridge.listen('windowFileDrop', (e) => drops.push(e.payload.paths));
const dialogTitle = () => document.querySelector('[role="dialog"] h2')?.textContent.trim();
const awaitDrop = async (name, count) => {
  phase = name;
  report('ready-' + name, true);
  await until('the drop on ' + name, () => drops.length >= count, 90000);
};
(async () => {
  if (stage() === null) {
    await onboardingShown();
    await rpc('wallet.importDirect', {mnemonic: 'abandon ability able about above absent absorb abstract absurd abuse access accident', passphrase: 'desktop-test-pass'});
    setStage('skills');
    location.reload();
    return;
  }
  if (stage() !== 'skills') { report('navigated', location.href); return; }
  setStage('dropping');
  const href = location.href;
  (await until('the settings button', () => document.querySelector('button[aria-label="Settings"]'))).click();
  (await until('the skills entry', () => byText('nav[aria-label="Settings"] button', 'Skills'))).click();
  (await until('the installed tab', () => [...document.querySelectorAll('button[aria-pressed]')].find((b) => b.textContent.startsWith('Installed')))).click();

  await awaitDrop('installed', 1);
  await pause(1500);
  report('dropped-installed', {dialog: dialogTitle() ?? null, href: location.href === href});

  (await until('the add tab', () => byText('button[aria-pressed]', 'Add from folder'))).click();
  await until('the drop-ready text', () => document.body.innerText.includes('Drop a skill folder anywhere on the window'));
  await awaitDrop('add', 2);
  await until('the install preview', () => dialogTitle()?.startsWith('Install '));
  report('dropped-add', {dialog: dialogTitle(), paths: drops[1], href: location.href === href});
  await pause(1500);
  (await until('the cancel button', () => byText('[role="dialog"] button', 'Cancel'))).click();
  await until('the preview closed', () => !document.querySelector('[role="dialog"]'));

  (await until('the choose button', () => byText('button', 'Choose folder\u2026'))).click();
  report('chooser', true);
  await until('the chosen folder\'s preview', () => dialogTitle() === 'Install chosen-skill?', 120000);
  (await until('the install button', () => byText('[role="dialog"] button', 'Install chosen-skill'))).click();
  await until('the installed note', () => document.body.innerText.includes('Installed chosen-skill'), 60000);
  await pause(800);
  report('installed', {href: location.href === href});
})().catch((e) => report('installed', {error: failed(e)}));
)";

} // namespace

TEST_F(SkillFolderDrop, ADroppedOrChosenFolderOpensTheInstallPreview) {
    auto dropped = home.path() / "skills" / "dropped-skill";
    auto chosen = home.path() / "skills" / "chosen-skill";
    for (const auto& folder : {dropped, chosen}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "SKILL.md") << "---\nname: " << folder.filename().string() << "\n---\n";
    }
    start_host(std::string(kDriveHelpers) + kDropScript);
    ASSERT_TRUE(reported("ready-installed", 120s)) << host_output();
    watch_launched_runtime();

    drop_folder(dropped, "installed");
    auto on_installed = reported("dropped-installed", 60s);
    ASSERT_TRUE(on_installed) << host_output();
    EXPECT_EQ(*on_installed, shell::Json::parse(R"({"dialog": null, "href": true})"));

    ASSERT_TRUE(reported("ready-add", 60s)) << host_output();
    drop_folder(dropped, "add");
    auto on_add = reported("dropped-add", 60s);
    ASSERT_TRUE(on_add) << host_output();
    screenshot("skill-dropped-preview");
    EXPECT_EQ((*on_add)["dialog"], "Install dropped-skill?") << on_add->dump();
    EXPECT_EQ((*on_add)["paths"], shell::Json::array({dropped.string()})) << on_add->dump();
    EXPECT_EQ((*on_add)["href"], true);

    ASSERT_TRUE(reported("chooser", 60s)) << host_output();
    EXPECT_TRUE(choose_in_file_chooser(env, "Choose a skill folder", chosen.string())) << host_output();
    auto installed = reported("installed", 120s);
    ASSERT_TRUE(installed) << host_output();
    EXPECT_EQ(*installed, shell::Json::parse(R"({"href": true})"));
    expect_screen_shown("skill-installed-from-folder");
    EXPECT_FALSE(reported("navigated", 1s)) << "a drop navigated the page";
}
