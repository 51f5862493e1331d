// The chat in the real window with the bundled stand-in runtime: a first message opens its new thread and
// the reply streams into it.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class ChatInTheWindow : public DesktopSession {};

// The first load makes a wallet and reloads, so that the shell opens its main layout; the second drives
// the chat. Texts are the English catalogue's.
constexpr const char* kChatScript = R"(
const until = async (what, test, ms = 45000) => {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error('waited in vain for ' + what + ': ' + document.body.innerText.slice(-400));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
};
const rpc = (method, params = null) => hostBridge.invoke('sidecar_rpc', {method, params});
const composer = () => document.querySelector('textarea[aria-label^="Ask anything"]');
const send = (text) => {
  const area = composer();
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, text);
  area.dispatchEvent(new Event('input', {bubbles: true}));
  area.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
};
const buttonNamed = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.includes(name));
// The stand-in's reply names the message it answers. (Its token usage shows only until the next history
// merge, which a loaded machine can reach before this check looks.)
const replies = () => document.body.innerText.split('Mock reply to: "hello from the window"').length - 1;
(async () => {
  const status = await rpc('wallet.status');
  if (!status.hasWallet) {
    await rpc('wallet.beginCreate');
    await rpc('wallet.complete', {passphrase: 'a window test passphrase'});
    location.reload();
    return;
  }
  (await until('the new-chat button', () => buttonNamed('New chat'))).click();
  await until('the composer', composer);
  send('hello from the window');
  await until('the streamed reply', () => replies() === 1);
  report('streamed', {route: document.querySelector('[data-chat-route]').getAttribute('data-chat-route')});
})().catch((e) => report('chat', {error: failed(e)}));
)";

} // namespace

TEST_F(ChatInTheWindow, AFirstMessageOpensItsThreadAndTheReplyStreamsIn) {
    start_host(kChatScript);
    auto streamed = reported("streamed", 120s);
    if (auto pid_file = wait_for_json_file(data_dir() / "sidecar.pid", 5s))
        watch_runtime((*pid_file)["pid"].get<int>());
    ASSERT_TRUE(streamed) << host_output();
    ASSERT_FALSE(streamed->contains("error")) << streamed->dump();
    EXPECT_EQ((*streamed)["route"].get<std::string>().rfind("chat:", 0), 0u) << streamed->dump();
    auto shot = screenshot("chat-streamed");
    EXPECT_GT(colour_count(shot), 16) << shot << " looks blank";
    auto failure = reported("chat", 1s);
    EXPECT_FALSE(failure) << failure->dump();
}
