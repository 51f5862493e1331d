#pragma once

// One run of the real host binary with the embedded UI on a private X display, with private HOME and XDG
// folders. A test puts a small script into the page (TAVRELIN_TEST_PAGE_SCRIPT); the script reports with
// console.log("e2e:KEY=" + JSON) and the test reads those lines from the host's stderr, where WebKit prints
// the page's console. Everything here runs on the test's thread.

#include "base/json.h"
#include "support/test_runtime.h"
#include "support/x11_window.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace desktop_e2e {

using namespace std::chrono_literals;

constexpr const char* kIdentifier = "io.halvorn.tavrelin";

// Shared by every page script: report(key, value) prints one line the test can find; createWallet()
// makes a wallet past its quiz; onboardingShown() resolves once the shell has settled on the onboarding
// and its entry animation is over.
constexpr const char* kReportPrelude = R"(
const report = (key, value) => console.log('e2e:' + key + '=' + JSON.stringify(value));
const failed = (e) => String(e && e.message ? e.message : e);
// A new wallet made through the runtime, its recovery-phrase quiz answered from the phrase it showed.
const createWallet = async (passphrase) => {
  const call = (method, params = null) => hostBridge.invoke('sidecar_rpc', {method, params});
  const begun = await call('wallet.beginCreate');
  const words = begun.mnemonic.split(' ');
  const answers = Object.fromEntries(begun.challenge.positions.map((p) => [String(p), words[p - 1]]));
  return call('wallet.complete', {answers, passphrase});
};
const onboardingShown = async () => {
  const deadline = Date.now() + 45000;
  while (!document.querySelector('[data-screen="onboarding"], [data-placeholder="onboarding"]')) {
    if (Date.now() > deadline)
      throw new Error('no onboarding after 45 s: ' + document.body.innerText.slice(0, 300));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await new Promise((resolve) => setTimeout(resolve, 800));
};
)";

// For scripts that drive screens as a user does: until() waits for a state, rpc() is an ordinary runtime
// call, byText() finds an element by its whole text, fill() types into a React field, labelledField() and
// clickButton() find a field by its label and press a button by its text, mainLayout() waits for the shell
// past the onboarding, stage() and setStage() keep the script's place across page loads.
constexpr const char* kDriveHelpers = R"(
const until = async (what, test, ms = 60000) => {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('waited in vain for ' + what + ': ' + document.body.innerText.slice(-600));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const rpc = (method, params = null) => hostBridge.invoke('sidecar_rpc', {method, params});
const byText = (selector, text, root = document) =>
  [...root.querySelectorAll(selector)].find((e) => e.textContent.trim() === text);
const fill = (field, text) => {
  const prototype = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', {bubbles: true}));
};
// A field by the start of its label, which holds it or names it.
const labelledField = (text, root = document) => {
  const label = [...root.querySelectorAll('label')].find((l) => l.textContent.trim().startsWith(text));
  return label && (label.htmlFor ? document.getElementById(label.htmlFor) : label.querySelector('input, textarea'));
};
// Clicks the button whose whole text is `text` once it is there and enabled.
const clickButton = async (what, text, ms = 120000, root = document) => {
  const button = await until(what, () => {
    const found = byText('button', text, root);
    return found && !found.disabled && found;
  }, ms);
  button.click();
  return button;
};
const mainLayout = () => until('the main layout', () => !document.querySelector('[data-screen="onboarding"]')
  && document.querySelector('nav') && document.querySelector('button[aria-label="Settings"]'), 120000);
const stage = () => sessionStorage.getItem('e2e-stage');
const setStage = (name) => sessionStorage.setItem('e2e-stage', name);
// First load: a wallet made and signed in through the runtime, then a reload into stage `next`; false
// while that reload is pending.
const signedInWallet = async (next) => {
  if (stage() !== null) return true;
  await onboardingShown();
  await rpc('wallet.importDirect', {mnemonic: 'abandon ability able about above absent absorb abstract absurd abuse access accident', passphrase: 'desktop-test-pass'});
  await rpc('wallet.adoptLegacyBackupFlag');
  await rpc('account.login');
  setStage(next);
  location.reload();
  return false;
};
)";

// For scripts that drive the chat, after kDriveHelpers: composer() is the chat's message field,
// buttonNamed() a button by part of its text, and walletMade() makes a wallet on the first load and reloads
// into the main layout (false while that reload is pending).
constexpr const char* kChatHelpers = R"(
const composer = () => document.querySelector('textarea[aria-label^="Ask anything"]');
const buttonNamed = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.includes(name));
const walletMade = async () => {
  if ((await rpc('wallet.status')).hasWallet) return true;
  await createWallet('a window test passphrase');
  location.reload();
  return false;
};
)";

// The display and home are the base's, so they outlive the host.
class DesktopSession : public testing_support::RealWindowTest {
private:
    int m_runtime_pid = -1;

protected:
    void TearDown() override {
        close_window();
        // A host that died without its exit path leaves a launched runtime behind: never leak it.
        if (m_runtime_pid > 0 && ::kill(m_runtime_pid, 0) == 0 &&
            testing_support::read_file("/proc/" + std::to_string(m_runtime_pid) + "/environ")
                    .find(data_dir().string()) != std::string::npos)
            ::kill(m_runtime_pid, SIGKILL);
    }

    std::filesystem::path data_dir() const { return home.path() / "data" / kIdentifier; }

    // The stand-in starts a fresh install empty; a test that reads its fixture agents, approvals, runs,
    // orders and positions starts it in the fixture world instead.
    void use_fixture_world() { env["TAVRELIN_STANDIN_SEED"] = "fixtures"; }

    void start_host(const std::string& page_script, const std::string& binary = TAVRELIN_BINARY) {
        testing_support::set_page_script(env, home.path(), kReportPrelude + page_script);
        host = std::make_unique<testing_support::Process>(std::vector<std::string>{binary}, env, home.path(),
                                                          "host");
    }

    // Starts the test runtime (support/test_runtime.mjs) listening behind TAVRELIN_SOCKET and points the
    // host at it (external mode); the host launches no runtime of its own then.
    std::unique_ptr<testing_support::Process> start_external_runtime() {
        auto socket = home.path() / "runtime" / "external.sock";
        std::filesystem::create_directories(socket.parent_path());
        const std::string token = "e2e-transport-token";
        auto runtime = std::make_unique<testing_support::Process>(
            std::vector<std::string>{testing_support::find_node().string(),
                                     testing_support::test_runtime_script().string()},
            std::map<std::string, std::string>{
                {"PATH", env["PATH"]},
                {"TAVRELIN_SOCKET", socket.string()},
                {"TAVRELIN_TOKEN", token},
                {"TAVRELIN_DATA_DIR", home.path().string()},
                {"TAVRELIN_TEST_REQUESTS", requests_log().string()},
                {"TAVRELIN_TEST_PLAN", R"([{"listen": true}, {"hang": true}])"}},
            home.path(), "runtime");
        EXPECT_TRUE(testing_support::wait_until([&] { return std::filesystem::exists(socket); }, 20s))
            << runtime->stderr_text();
        env["TAVRELIN_SOCKET"] = socket.string();
        env["TAVRELIN_TOKEN"] = token;
        return runtime;
    }

    // The methods the external runtime (start_external_runtime) was asked for, one a line.
    std::filesystem::path requests_log() const { return home.path() / "runtime-requests.log"; }

    // Remembers the launched runtime's pid so that TearDown can make sure it is gone.
    void watch_runtime(int pid) { m_runtime_pid = pid; }

    // Watches the runtime the host launched, once its pid file is there (waiting at most `timeout`).
    void watch_launched_runtime(std::chrono::milliseconds timeout = 5s) {
        if (auto pid_file = testing_support::wait_for_json_file(data_dir() / "sidecar.pid", timeout))
            watch_runtime((*pid_file)["pid"].get<int>());
    }

    // The JSON value the page reported under `key`, once it is there.
    std::optional<shell::Json> reported(const std::string& key, std::chrono::milliseconds timeout = 60s) {
        std::string marker = "CONSOLE LOG e2e:" + key + "=";
        std::optional<shell::Json> value;
        testing_support::wait_until(
            [&] {
                std::string err = host->stderr_text();
                auto at = err.find(marker);
                if (at == std::string::npos)
                    return false;
                at += marker.size();
                auto end = err.find('\n', at);
                if (end == std::string::npos)
                    return false;
                shell::Json parsed = shell::Json::parse(err.substr(at, end - at), nullptr, false);
                if (!parsed.is_discarded())
                    value = std::move(parsed);
                return true;
            },
            timeout, 100ms);
        return value;
    }

    // The host's output and the end of the bundled runtime's log, for a failure's message.
    std::string host_output() const {
        std::string runtime_log = testing_support::read_file(data_dir() / "logs" / "sidecar.log");
        if (runtime_log.size() > 4000)
            runtime_log.erase(0, runtime_log.size() - 4000);
        return "host stdout:\n" + host->stdout_text() + "\nhost stderr:\n" + host->stderr_text() +
               "\nruntime log (end):\n" + runtime_log;
    }

    // Saves the whole display into <build>/desktop-screenshots/NAME.png (NAME may hold a subfolder), kept
    // after the run for a look.
    std::filesystem::path screenshot(const std::string& name) {
        auto file = std::filesystem::path(TAVRELIN_BUILD_DIR) / "desktop-screenshots" / (name + ".png");
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::remove(file);
        testing_support::run_capture({"/usr/bin/import", "-window", "root", file.string()}, env, 20s);
        return file;
    }

    // Saves the display as NAME (see screenshot) and fails when it looks blank.
    void expect_screen_shown(const std::string& name) {
        auto shot = screenshot(name);
        EXPECT_GT(colour_count(shot), 16) << shot << " looks blank";
    }

    // How many colours a screenshot holds: a blank or single-colour window has one or two.
    int colour_count(const std::filesystem::path& png) {
        std::string count =
            testing_support::run_capture({"/usr/bin/identify", "-format", "%k", png.string()}, env);
        return std::atoi(count.c_str());
    }

    // Closes the window as a window manager would, so the host goes through its own exit path.
    void close_window() {
        if (!host || !host->running())
            return;
        std::string id = testing_support::main_window_id(env);
        if (!id.empty() && testing_support::request_window_close(env.at("DISPLAY"), id) &&
            host->wait_for_exit(20s))
            return;
        ADD_FAILURE() << "the host did not exit after its window was closed\n" << host_output();
        host->kill_and_wait();
    }

    std::unique_ptr<testing_support::Process> host;
};

} // namespace desktop_e2e
