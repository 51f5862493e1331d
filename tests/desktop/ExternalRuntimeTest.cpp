// The real host binary with a runtime started by the test behind TAVRELIN_SOCKET (external mode): a page
// call goes through hostBridge, sidecar_rpc and the socket and back, and the runtime's notification lines
// reach the page as "sidecar-event", in order and unchanged.

#include "desktop/desktop_session.h"
#include "support/test_runtime.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class ExternalRuntime : public DesktopSession {};

} // namespace

TEST_F(ExternalRuntime, ACallGoesOverTheSocketAndNotificationsReachThePageInOrder) {
    auto socket = home.path() / "runtime" / "external.sock";
    std::filesystem::create_directories(socket.parent_path());
    const std::string token = "e2e-transport-token";
    Process runtime({find_node().string(), test_runtime_script().string()},
                    {{"PATH", env["PATH"]},
                     {"TAVRELIN_SOCKET", socket.string()},
                     {"TAVRELIN_TOKEN", token},
                     {"TAVRELIN_DATA_DIR", home.path().string()},
                     {"TAVRELIN_TEST_PLAN", R"([{"listen": true}, {"hang": true}])"}},
                    home.path(), "runtime");
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(socket); }, 20s)) << runtime.stderr_text();

    env["TAVRELIN_SOCKET"] = socket.string();
    env["TAVRELIN_TOKEN"] = token;
    start_host(R"(
const sent = [{type: 'first', n: 1}, null, 'plain text', 7, [1, 2], {type: 'last', nested: {deep: true}}];
(async () => {
  const events = [];
  const unlisten = await hostBridge.listen('sidecar-event', (e) => events.push(e.payload));
  const reply = await hostBridge.invoke('sidecar_rpc', {method: 'test.notify', params: {events: sent}});
  const deadline = Date.now() + 10000;
  while (events.length < sent.length && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 50));
  unlisten();
  report('external', {reply, events});
})().catch((e) => report('external', {error: failed(e)}));
)");
    auto answer = reported("external");
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime.stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    auto sent = shell::Json::parse(R"([{"type":"first","n":1},null,"plain text",7,[1,2],
                                       {"type":"last","nested":{"deep":true}}])");
    // The test runtime echoes a request's method and params as its result.
    EXPECT_EQ((*answer)["reply"], (shell::Json{{"method", "test.notify"}, {"params", {{"events", sent}}}}))
        << answer->dump();
    EXPECT_EQ((*answer)["events"], sent) << answer->dump();

    close_window();
    EXPECT_TRUE(runtime.running()) << "the host stopped a runtime it did not start";
}
