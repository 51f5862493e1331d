// A runtime that dies mid-turn, in the real window with the bundled stand-in: a chat turn waits for an
// approval, the stand-in is killed, the host relaunches it and the page reloads. The reloaded page must
// open on the same thread, show that the turn was cut short and still offer the approval.

#include <csignal>

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class RuntimeCrash : public DesktopSession {};

// The script runs on every load: the first makes a wallet and reloads, the second starts the turn and
// waits to be killed, the third (after the relaunch) reads what the thread shows.
constexpr const char* kCrashScript = R"(
// The chat turn's own approval (a seeded world lists others of its agents).
const chatApprovals = async () => (await rpc('approval.pending')).map((a) => a.id).filter((id) => id.startsWith('mock-chat-run-'));
const chatRoute = () => document.querySelector('[data-chat-route]')?.getAttribute('data-chat-route') ?? null;
(async () => {
  if (!(await walletMade())) return;
  const stage = sessionStorage.getItem('e2e-crash-stage');
  if (stage === null) {
    (await until('the new-chat button', () => buttonNamed('New chat'))).click();
    const area = await until('the composer', composer);
    fill(area, '/mock approval');
    area.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
    await until('the approval card', () => buttonNamed('Allow once'));
    const pending = await chatApprovals();
    sessionStorage.setItem('e2e-crash-stage', 'waiting');
    report('waiting', {route: chatRoute(), pending});
    return;
  }
  const shown = await until('the thread after the relaunch', () => {
    const route = chatRoute();
    const aborted = document.body.innerText.includes('[turn aborted: runtime restarted]');
    const allow = buttonNamed('Allow once');
    return route && aborted && allow ? {route, aborted, allow: !allow.disabled} : false;
  }, 60000);
  const pending = await chatApprovals();
  report('recovered', {...shown, pending});
})().catch((e) => report('crash', {error: failed(e)}));
)";

} // namespace

TEST_F(RuntimeCrash, AThreadWaitingOnAnApprovalComesBackOnItsRouteWithTheTurnCutShortAndTheApprovalOffered) {
    start_host(std::string(kDriveHelpers) + kChatHelpers + kCrashScript);
    auto waiting = reported("waiting", 120s);
    ASSERT_TRUE(waiting) << host_output();
    auto route = (*waiting)["route"].get<std::string>();
    ASSERT_EQ(route.rfind("chat:", 0), 0u) << waiting->dump();
    ASSERT_EQ((*waiting)["pending"].size(), 1u) << waiting->dump();
    screenshot("runtime-crash-before");

    auto pid_file = wait_for_json_file(data_dir() / "sidecar.pid", 5s);
    ASSERT_TRUE(pid_file);
    int pid = (*pid_file)["pid"].get<int>();
    ASSERT_EQ(::kill(pid, SIGKILL), 0);

    auto recovered = reported("recovered", 120s);
    ASSERT_TRUE(recovered) << host_output();
    EXPECT_EQ((*recovered)["route"], route) << recovered->dump();
    EXPECT_EQ((*recovered)["allow"], true) << recovered->dump();
    EXPECT_EQ((*recovered)["pending"], (*waiting)["pending"]) << recovered->dump();
    if (auto relaunched = wait_for_json_file(data_dir() / "sidecar.pid", 5s)) {
        EXPECT_NE((*relaunched)["pid"].get<int>(), pid);
        watch_runtime((*relaunched)["pid"].get<int>());
    }
    expect_screen_shown("runtime-crash-recovered");
    auto failure = reported("crash", 1s);
    EXPECT_FALSE(failure) << failure->dump();
}
