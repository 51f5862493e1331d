// The real host binary against the test's own runtime (external mode): replies that JavaScript wrote with a
// lone surrogate settle their calls, a reply line that is not JSON fails its own call, a result and an event
// reach the page as the runtime wrote them, a page reload never lets a reply meant for the old document
// settle a call of the new one, and thousands of calls in a row and at once each settle with their own
// answer.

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

TEST_F(BridgeReplies, AResultAndAnEventReachThePageAsTheRuntimeWroteThem) {
    auto runtime = start_external_runtime();
    start_host(std::string(kSettle) + R"(
(async () => {
  const events = [];
  await hostBridge.listen('sidecar-event', (e) => events.push(JSON.stringify(e.payload)));
  // Each as JSON.stringify writes it, so the page can compare what it got byte for byte.
  const texts = [
    JSON.stringify({
      separators: 'line\u2028para\u2029end', quotes: '"\\/\\u0041', controls: '\u0000\u0001\n\r\t',
      emoji: '😀', cjk: '訊息', markup: '</script><!-- */', numbers: [0, -1.5, 1234567, 0.1],
    }),
    '['.repeat(255) + ']'.repeat(255),
  ];
  const results = [];
  for (const text of texts) {
    const outcome = await settle(rpc('test.raw', {text}));
    results.push(outcome.ok === true && JSON.stringify(outcome.value) === text);
  }
  for (let i = 0; i < 100 && events.length < texts.length; i++) await new Promise((r) => setTimeout(r, 50));
  report('raw', {results, events: texts.map((text, i) => events[i] === text)});
})().catch((e) => report('raw', {error: failed(e)}));
)");
    auto answer = reported("raw");
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime->stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["results"], shell::Json::parse("[true,true]")) << answer->dump();
    EXPECT_EQ((*answer)["events"], shell::Json::parse("[true,true]")) << answer->dump();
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

TEST_F(BridgeReplies, ThousandsOfCallsInARowAndAtOnceEachSettleWithTheirOwnAnswer) {
    auto runtime = start_external_runtime();
    start_host(std::string(kSettle) + R"(
(async () => {
  const filler = 'x'.repeat(2000);
  const wrong = [];
  for (let i = 0; i < 4000; i++) {
    const outcome = await settle(rpc('test.echo', {i, filler}));
    if (!outcome.ok || outcome.value.params.i !== i) wrong.push(i);
  }
  const together = await Promise.all(
      Array.from({length: 1000}, (_, i) => settle(rpc('test.echo', {i, filler})).then((o) => o.ok && o.value.params.i === i)));
  // A command the host refuses settles too, as a refusal.
  const refused = await settle(hostBridge.invoke('no_such_command', {}));
  report('many', {wrong: wrong.slice(0, 10), together: together.filter((ok) => !ok).length, refused: refused.ok});
})().catch((e) => report('many', {error: failed(e)}));
)");
    auto answer = reported("many", 120s);
    ASSERT_TRUE(answer) << host_output() << "\nruntime stderr:\n" << runtime->stderr_text();
    ASSERT_FALSE(answer->contains("error")) << answer->dump();
    EXPECT_EQ((*answer)["wrong"], shell::Json::array()) << answer->dump();
    EXPECT_EQ((*answer)["together"], 0) << answer->dump();
    EXPECT_EQ((*answer)["refused"], false) << answer->dump();
}
