// The real host binary with a runtime started by the test behind TAVRELIN_SOCKET (external mode): a page
// call goes through hostBridge, sidecar_rpc and the socket and back, and the runtime's notification lines
// reach the page as "sidecar-event", in order and unchanged, keys in the order they were written.

#include "desktop/desktop_session.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class ExternalRuntime : public DesktopSession {};

} // namespace

TEST_F(ExternalRuntime, ACallGoesOverTheSocketAndNotificationsReachThePageInOrder) {
    auto runtime = start_external_runtime();
    start_host(R"(
const sent = [{type: 'first', n: 1}, null, 'plain text', 7, [1, 2], {type: 'last', nested: {deep: true}}];
(async () => {
  const events = [];
  const unlisten = await hostBridge.listen('sidecar-event', (e) => events.push(e.payload));
  const reply = await hostBridge.invoke('sidecar_rpc', {method: 'test.notify', params: {events: sent}});
  // The runtime wrote the notifications before the reply: they reach the page before the reply does.
  const seenAtReply = events.length;
  // Keys out of alphabetical order go to the runtime and come back as they were written.
  const ordered = JSON.stringify(
      await hostBridge.invoke('sidecar_rpc', {method: 'test.echo', params: {zeta: 1, alpha: {b: 2, a: 1}}}));
  const deadline = Date.now() + 10000;
  while (events.length < sent.length && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 50));
  unlisten();
  report('external', {reply, events, ordered, seenAtReply});
})().catch((e) => report('external', {error: failed(e)}));
)");
    auto answer = reported("external");
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime->stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    auto sent = shell::Json::parse(R"([{"type":"first","n":1},null,"plain text",7,[1,2],
                                       {"type":"last","nested":{"deep":true}}])");
    // The test runtime echoes a request's method and params as its result.
    EXPECT_EQ((*answer)["reply"], (shell::Json{{"method", "test.notify"}, {"params", {{"events", sent}}}}))
        << answer->dump();
    EXPECT_EQ((*answer)["events"], sent) << answer->dump();
    EXPECT_EQ((*answer)["seenAtReply"], sent.size()) << answer->dump();
    EXPECT_EQ((*answer)["ordered"], R"({"method":"test.echo","params":{"zeta":1,"alpha":{"b":2,"a":1}}})");

    close_window();
    EXPECT_TRUE(runtime->running()) << "the host stopped a runtime it did not start";
}
