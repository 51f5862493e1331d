// The chat in the real window with the bundled stand-in runtime: a first message opens its new thread and
// the reply streams into it; copying the reply shows its check mark once the clipboard has it; a file
// write refused outside the allowed folders is granted a folder through the native chooser, typed in at
// the keyboard, and the turn runs again to its end.

#include "desktop/desktop_session.h"
#include "support/file_chooser.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class ChatInTheWindow : public DesktopSession {};

// The first load makes a wallet and reloads, so that the shell opens its main layout; the second drives
// the chat. Texts are the English catalogue's. `writePath` is put in front by the test.
constexpr const char* kChatScript = R"(
const send = (text) => {
  const area = composer();
  fill(area, text);
  area.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
};
// The stand-in's reply names the message it answers. (Its token usage shows only until the next history
// merge, which a loaded machine can reach before this check looks.)
const replies = (text) => document.body.innerText.split('Mock reply to: "' + text + '"').length - 1;
const idle = () => !document.querySelector('button[aria-label="Stop"]');
const copyState = (button) => ({data: button.getAttribute('data-copied') === 'true', check: Boolean(button.querySelector('svg.lucide-check'))});
(async () => {
  if (!(await walletMade())) return;
  (await until('the new-chat button', () => buttonNamed('New chat'))).click();
  await until('the composer', composer);
  send('hello from the window');
  await until('the streamed reply', () => replies('hello from the window') === 1);
  const route = document.querySelector('[data-chat-route]').getAttribute('data-chat-route');
  report('streamed', {route});

  await until('the turn to end', idle);
  // The thread may still swap the streamed items for the history's, which draws a new button: click the
  // reply's current one until a check mark shows on it.
  const copyButton = () => [...document.querySelectorAll('button[aria-label="Copy"]')].pop();
  const before = copyState(await until('the reply\'s copy button', copyButton));
  let shown;
  await until('the check mark', () => {
    const button = copyButton();
    if (button && copyState(button).check) return (shown = copyState(button));
    if (button && !button.dataset.e2eClicked) {
      button.dataset.e2eClicked = '1';
      button.click();
    }
    return false;
  });
  await until('the copy icon back', () => !copyState(copyButton()).check, 15000);
  report('copied', {before, shown});

  send('/mock write ' + writePath);
  const allow = await until('the enabled grant button', () => {
    const button = buttonNamed('Allow a folder');
    return button && !button.disabled && button;
  });
  allow.click();
  report('chooser', true);
  const threadId = route.slice('chat:'.length);
  let history = [];
  const finished = () => idle() && history.some((r) => r.role === 'tool' && (r.toolPayload || '').includes('bytesWritten'))
    && history[history.length - 1].role === 'assistant';
  const deadline = Date.now() + 120000;
  while (!finished()) {
    if (Date.now() > deadline) throw new Error('the retried turn did not finish: ' + JSON.stringify(history));
    await pause(300);
    history = (await rpc('chat.history', {threadId})).rows;
  }
  const roots = await rpc('config.getFsWriteRoots');
  await pause(800);
  report('written', {roles: history.map((r) => r.role), tool: history.find((r) => r.role === 'tool').content, roots: roots.writeRoots, replies: replies('/mock write ' + writePath)});
})().catch((e) => report('chat', {error: failed(e)}));
)";

} // namespace

TEST_F(ChatInTheWindow, AReplyStreamsInIsCopiedAndARefusedWriteRunsAgainInAGrantedFolder) {
    auto folder = home.path() / "granted notes";
    std::filesystem::create_directories(folder);
    auto write_path = (folder / "today.md").string();
    start_host(std::string(kDriveHelpers) + kChatHelpers + "const writePath = " + shell::Json(write_path).dump() +
               ";\n" + kChatScript);
    auto streamed = reported("streamed", 120s);
    watch_launched_runtime();
    ASSERT_TRUE(streamed) << host_output();
    EXPECT_EQ((*streamed)["route"].get<std::string>().rfind("chat:", 0), 0u) << streamed->dump();

    auto copied = reported("copied", 120s);
    ASSERT_TRUE(copied) << host_output();
    EXPECT_EQ((*copied)["before"], shell::Json::parse(R"({"data": false, "check": false})"))
        << copied->dump();
    EXPECT_EQ((*copied)["shown"], shell::Json::parse(R"({"data": true, "check": true})")) << copied->dump();

    ASSERT_TRUE(reported("chooser", 120s)) << host_output();
    EXPECT_TRUE(choose_in_file_chooser(env, "Choose a folder the agent may write to", folder.string()))
        << "the folder chooser did not take the typed folder\n"
        << host_output();

    auto written = reported("written", 150s);
    ASSERT_TRUE(written) << host_output();
    EXPECT_EQ((*written)["roles"],
              shell::Json::parse(R"(["operator","assistant","operator","tool","assistant"])"))
        << written->dump();
    EXPECT_EQ((*written)["tool"], "wrote " + write_path);
    EXPECT_NE((*written)["roots"].dump().find(shell::Json(folder.string()).dump()), std::string::npos)
        << written->dump();
    EXPECT_EQ((*written)["replies"], 1) << "the retried turn's reply, once: " << written->dump();
    expect_screen_shown("chat-write-granted");
    auto failure = reported("chat", 1s);
    EXPECT_FALSE(failure) << failure->dump();
}
