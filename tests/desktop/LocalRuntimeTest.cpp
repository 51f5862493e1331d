// The real host binary launches the bundled stand-in runtime from resources/ (local mode): page calls reach
// the mock runtime and come back unchanged, the stand-in keeps its pid file and its own log in the data
// folder, and the window shows the UI shell without raw translation keys in each tested language.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

#include <csignal>

using namespace desktop_e2e;
using namespace testing_support;

namespace {

std::vector<std::string> command_line(int pid) {
    std::string raw = read_file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (std::size_t start = 0; start < raw.size();) {
        auto end = raw.find('\0', start);
        args.push_back(raw.substr(start, end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    return args;
}

class LocalRuntime : public DesktopSession {};

} // namespace

TEST_F(LocalRuntime, PageCallsReachTheBundledStandInAndItsFilesAreInTheDataFolder) {
    start_host(R"(
(async () => {
  const status = await hostBridge.invoke('sidecar_rpc', {method: 'wallet.status', params: null});
  let refusal = 'resolved';
  try {
    await hostBridge.invoke('sidecar_rpc', {method: 'no.such', params: {a: 1}});
  } catch (e) {
    refusal = failed(e);
  }
  await onboardingShown();
  report('local', {status, refusal});
})().catch((e) => report('local', {error: failed(e)}));
)");
    auto answer = reported("local");
    ASSERT_TRUE(answer) << host_output();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    // What the mock answers at start, with the stand-in's warning that its wallet holds no real funds, and
    // its refusal text, as they are in the browser build.
    EXPECT_EQ((*answer)["status"], shell::Json::parse(R"({"hasWallet":false,"unlocked":false,"backedUp":false,
        "warning":"development stand-in: this wallet and its balances are simulated and hold no real funds — never send real funds to its addresses"})"))
        << answer->dump();
    EXPECT_EQ((*answer)["refusal"], std::string(R"(mock sidecar has no handler for no.such ({"a":1}))"))
        << answer->dump();

    auto pid_file = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(pid_file);
    int pid = (*pid_file)["pid"].get<int>();
    watch_runtime(pid);
    EXPECT_EQ((*pid_file)["socketPath"], (home.path() / "runtime" / "tavrelin-app-default").string());
    auto args = command_line(pid);
    auto resources = std::filesystem::path(TAVRELIN_BINARY).parent_path() / "resources";
    ASSERT_EQ(args.size(), 2u) << "the stand-in is not running";
    EXPECT_EQ(std::filesystem::canonical(args[1]),
              std::filesystem::canonical(resources / "sidecar/src/sidecar.mjs"));

    std::string own_log = read_file(data_dir() / "logs" / "sidecar.log");
    for (const char* line :
         {"ipc.hello accepted", "subscribed to events", "wallet.status ok", "no.such failed"})
        EXPECT_NE(own_log.find(line), std::string::npos) << line << " is not in the stand-in's log:\n"
                                                         << own_log;
    // The host's capture of the child's output is a different file, in the log folder.
    std::string capture = read_file(home.path() / "state" / kIdentifier / "logs" / "sidecar.log");
    EXPECT_NE(capture.find("tavrelin stand-in runtime listening on"), std::string::npos) << capture;

    expect_screen_shown("local-runtime");
    close_window();
    EXPECT_TRUE(wait_until([&] { return ::kill(pid, 0) != 0; }, 10s)) << "the stand-in outlived the window";
}

struct ShellLanguage {
    const char* lang; // LANG of the host; empty leaves it unset
    const char* heading;
    const char* screenshot;
};

void PrintTo(const ShellLanguage& language, std::ostream* out) {
    *out << "LANG=" << (*language.lang ? language.lang : "(unset)");
}

class ShellInTheWindow : public DesktopSession, public ::testing::WithParamInterface<ShellLanguage> {};

TEST_P(ShellInTheWindow, ShowsTheOnboardingWithoutRawKeys) {
    if (*GetParam().lang)
        env["LANG"] = GetParam().lang;
    start_host(R"(
(async () => {
  await onboardingShown();
  const key = /^[a-z]+(\.[a-zA-Z0-9]+){2,}$/;
  const raw = [];
  const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = texts.nextNode(); node; node = texts.nextNode())
    if (key.test(node.textContent.trim())) raw.push(node.textContent.trim());
  for (const element of document.querySelectorAll('[title], [aria-label], [placeholder]'))
    for (const name of ['title', 'aria-label', 'placeholder']) {
      const value = (element.getAttribute(name) || '').trim();
      if (key.test(value)) raw.push(name + '=' + value);
    }
  const tagline = document.querySelector('[data-screen="onboarding"] p, [data-placeholder="onboarding"] h1');
  report('shell', {heading: tagline && tagline.textContent, raw});
})().catch((e) => report('shell', {error: failed(e)}));
)");
    auto shell = reported("shell");
    ASSERT_TRUE(shell) << host_output();
    ASSERT_FALSE(shell->contains("error")) << shell->dump();
    EXPECT_EQ((*shell)["heading"], std::string(GetParam().heading));
    EXPECT_EQ((*shell)["raw"], shell::Json::array()) << shell->dump();
    watch_launched_runtime();

    expect_screen_shown(GetParam().screenshot);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShellInTheWindow,
                         ::testing::Values(ShellLanguage{"", "Your agents trade prediction markets.", "shell-en"},
                                           ShellLanguage{"zh_TW.UTF-8", "您的代理在預測市場交易。", "shell-zh-TW"}),
                         [](const auto& info) {
                             std::string name = info.param.screenshot;
                             std::erase(name, '-');
                             return name;
                         });
