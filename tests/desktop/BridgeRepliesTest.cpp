// The real host binary against the test's own runtime (external mode): replies that JavaScript wrote with a
// lone surrogate settle their calls, a reply line that is not JSON fails its own call, and a page reload
// never lets a reply meant for the old document settle a call of the new one.

#include "desktop/desktop_session.h"

using namespace desktop_e2e;
using namespace testing_support;

namespace {

class BridgeReplies : public DesktopSession {};

// settle(promise) resolves with {ok, value} or {ok: false, error}, or "pending" when nothing came in time.
constexpr const char* kSettle = R"(
const settle = (promise, ms = 10000) => Promise.race([
  promise.then((value) => ({ok: true, value}), (error) => ({ok: false, error: failed(error)})),
  new Promise((resolve) => setTimeout(() => resolve('pending'), ms)),
]);
const rpc = (method, params) => hostBridge.invoke('sidecar_rpc', {method, params});
)";

} // namespace

TEST_F(BridgeReplies, LoneSurrogatesReadAsReplacementCharactersAndAnUnreadableReplyFailsItsCall) {
    auto runtime = start_external_runtime();
    start_host(std::string(kSettle) + R"(
(async () => {
  const cut = await settle(rpc('test.cut', null));
  const sent = await settle(rpc('test.echo', {text: 'sent ' + '😀'.slice(0, 1)}));
  const garbled = await settle(rpc('test.garbled', null));
  const after = await settle(rpc('test.echo', {n: 1}));
  report('surrogates', {cut, sent, garbled, after});
})().catch((e) => report('surrogates', {error: failed(e)}));
)");
    auto answer = reported("surrogates");
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime->stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["cut"], shell::Json::parse(R"({"ok":true,"value":{"text":"cut \uFFFD"}})"));
    EXPECT_EQ((*answer)["sent"]["value"]["params"], shell::Json::parse(R"({"text":"sent \uFFFD"})"))
        << answer->dump();
    EXPECT_EQ((*answer)["garbled"]["ok"], false) << answer->dump();
    EXPECT_EQ((*answer)["garbled"]["error"].get<std::string>().rfind("unreadable reply from the sidecar", 0),
              0u)
        << answer->dump();
    // The connection survives the bad line.
    EXPECT_EQ((*answer)["after"]["ok"], true) << answer->dump();
}

TEST_F(BridgeReplies, AReplyForTheDocumentBeforeAReloadSettlesNothingInTheNewOne) {
    auto runtime = start_external_runtime();
    // The first document starts slow calls and reloads; the new one makes calls that are never answered,
    // numbered as the old ones were, while the old replies arrive.
    start_host(std::string(kSettle) + R"(
(async () => {
  if (!sessionStorage.getItem('reloaded')) {
    sessionStorage.setItem('reloaded', '1');
    for (let i = 0; i < 40; i++) rpc('test.delay', {ms: 2500, from: 'old page'}).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 300));
    location.reload();
    return;
  }
  const calls = [];
  for (let i = 0; i < 40; i++) calls.push(settle(rpc('test.never', {i}), 6000));
  const settled = (await Promise.all(calls)).filter((outcome) => outcome !== 'pending');
  report('reload', {settled});
})().catch((e) => report('reload', {error: failed(e)}));
)");
    auto answer = reported("reload");
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime->stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["settled"], shell::Json::array()) << answer->dump();
}
