// An update in the real window, from a release server of the test's own: a manifest and a package signed
// with a minisign key made for this run. The settings' updates block checks, downloads with progress and
// installs it; Restart now brings the window back running the program installed from the package.
//
// The installer swaps the program's own folder, so the host runs from a copy of the build's program and
// resources under the test's home, never from the build tree.

#include "desktop/desktop_session.h"
#include "desktop/page_driving.h"
#include "tests/shell/local_http_server.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

using namespace desktop_e2e;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOfferedVersion = "99.0.0";

// The first run has no wallet; a run that finds one without having made it is the relaunched program.
constexpr const char* kCheckDownloadInstallRestart = R"(
(async () => {
  const status = await rpc('wallet.status', null);
  if (status.hasWallet && !sessionStorage.getItem('e2e-wallet')) {
    await until('the shell after the relaunch', () => document.querySelector('[data-screen], button[aria-label="Settings"]'));
    await pause(800);
    report('back', {href: location.href});
    return;
  }
  if (!(await withWallet())) return;
  await openSettingsPanel('Application', 'Version and updates');
  const seen = new Set();
  const progress = new MutationObserver(() => {
    for (const button of document.querySelectorAll('button')) {
      const pct = /^Downloading… (\d+)%$/.exec(button.textContent.trim());
      if (pct) seen.add(Number(pct[1]));
    }
  });
  progress.observe(document.body, {subtree: true, childList: true, characterData: true});
  (await until('an enabled check button', () => enabled(byText('button', 'Check for updates')))).click();
  const download = await until('the offered update', () => enabled(byText('button', 'Download and install')));
  const offered = [...download.closest('div').querySelectorAll('code')].map((c) => c.textContent);
  download.click();
  const alert = () => [...document.querySelectorAll('[role="alert"]')].filter(shown).map((a) => a.textContent).join(' | ');
  const restart = await until('the restart button', () => byText('button', 'Restart now') || (alert() && {alert: alert()}), 180);
  if (restart.alert) throw new Error('the update failed: ' + restart.alert);
  progress.disconnect();
  report('installed', {progress: [...seen].sort((a, b) => a - b), offered});
  restart.click();
})().catch((e) => report('installed', {error: failed(e)}));
)";

class UpdateInstall : public DesktopSession {
protected:
    void run_or_fail(const std::vector<std::string>& argv) { run_capture(argv, env, 120s); }

    std::string base64_of(const fs::path& file) {
        std::string text = run_capture({"/usr/bin/base64", "-w0", file.string()}, env, 30s);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    // The program and its resources laid out as an install folder.
    static void lay_out_install(const fs::path& dir) {
        fs::create_directories(dir);
        fs::path program = TAVRELIN_BINARY;
        fs::copy_file(program, dir / program.filename());
        fs::copy(program.parent_path() / "resources", dir / "resources",
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    static ino_t inode_of(const fs::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }
};

} // namespace

TEST_F(UpdateInstall, ChecksDownloadsWithProgressInstallsAndRestartsIntoTheNewInstall) {
    const fs::path install = home.path() / "install";
    const std::string program = fs::path(TAVRELIN_BINARY).filename().string();
    lay_out_install(install);

    // The release: the same program, plus a file that only the package holds.
    const fs::path release = home.path() / "release";
    lay_out_install(release);
    // A package carries its own files: the installer refuses links that leave the package's folder.
    fs::path node = fs::canonical(release / "resources" / "node");
    fs::remove(release / "resources" / "node");
    fs::copy_file(node, release / "resources" / "node");
    { std::ofstream(release / "RELEASE") << kOfferedVersion << "\n"; }
    const fs::path package = home.path() / "package.tar.gz";
    run_or_fail(
        {"/usr/bin/tar", "-czf", package.string(), "-C", release.string(), program, "resources", "RELEASE"});
    ASSERT_TRUE(fs::exists(package));

    // A key of this run only; the secret key never leaves the test's home.
    const fs::path keys = home.path() / "keys";
    fs::create_directories(keys);
    run_or_fail({"/usr/bin/minisign", "-G", "-W", "-p", (keys / "release.pub").string(), "-s",
                 (keys / "release.key").string()});
    run_or_fail({"/usr/bin/minisign", "-S", "-s", (keys / "release.key").string(), "-m", package.string(),
                 "-x", (keys / "package.minisig").string(), "-t",
                 std::string("tavrelin ") + kOfferedVersion + " linux-x86_64"});
    ASSERT_TRUE(fs::exists(keys / "package.minisig")) << "minisign did not sign the package";

    LocalHttpServer releases;
    releases.put("/package.tar.gz", {read_file(package)});
    shell::Json manifest = {
        {"version", kOfferedVersion},
        {"notes", "A test release."},
        {"platforms",
         {{"linux-x86_64",
           {{"url", releases.url("/package.tar.gz")}, {"signature", base64_of(keys / "package.minisig")}}}}}};
    releases.put("/latest.json", {manifest.dump()});
    env["TAVRELIN_TEST_UPDATER_ENDPOINT"] = releases.url("/latest.json");
    env["TAVRELIN_TEST_UPDATER_PUBKEY"] = base64_of(keys / "release.pub");

    const ino_t before = inode_of(install / program);
    start_host(std::string(kPageDriving) + kCheckDownloadInstallRestart, (install / program).string());
    auto installed = reported("installed", 240s);
    ASSERT_TRUE(installed) << host_output();
    ASSERT_FALSE(installed->contains("error")) << installed->dump() << "\n" << host_output();
    EXPECT_EQ(releases.requests_for("/package.tar.gz"), 1);
    EXPECT_FALSE((*installed)["progress"].empty()) << "no download progress was shown";
    EXPECT_NE(std::find((*installed)["offered"].begin(), (*installed)["offered"].end(), kOfferedVersion),
              (*installed)["offered"].end())
        << installed->dump();
    EXPECT_TRUE(fs::exists(install / "RELEASE")) << "the package was not installed";

    auto back = reported("back", 180s);
    ASSERT_TRUE(back) << host_output();
    ASSERT_FALSE(back->contains("error")) << back->dump();
    // The relaunch replaced the process image: same process, now the program installed from the package.
    ASSERT_TRUE(host->running()) << host_output();
    fs::path running = fs::read_symlink("/proc/" + std::to_string(host->pid()) + "/exe");
    EXPECT_EQ(running, install / program);
    EXPECT_NE(inode_of(running), before) << "the window came back from the old program";
    watch_launched_runtime(20s);
    EXPECT_FALSE(wait_for_main_window(env, 30s).empty());
    expect_screen_shown("update-back-from-new-install");
}
