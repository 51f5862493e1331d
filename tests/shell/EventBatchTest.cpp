// What waits for the page goes out as one script per window and turn of the UI loop, in order: events
// and answers from other threads together, an inline answer at once. Runtime notifications pass the
// delivery window without loss while the page falls behind, and the page hands each event of a batch to
// its listeners one by one, a throwing listener stopping neither the others nor the next events.

#include "config/app_config.h"
#include "rpc/rpc_client.h"
#include "shell/app.h"
#include "shell/page_bridge.h"
#include "support/fake_backend.h"
#include "support/process_harness.h"
#include "support/test_runtime.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const std::string kListen =
    R"({"id":1,"doc":"d1","cmd":"plugin:event|listen","args":{"event":"sidecar-event","handler":3}})";

std::vector<std::string> lines_of(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One statement handing the events numbered `ns` to document d1's listeners.
std::string dispatch_of(std::initializer_list<int> ns) {
    shell::PageScript script;
    for (int n : ns)
        script.add_event("d1", "sidecar-event", shell::to_script_literal(shell::Json{{"n", n}}));
    return script.take();
}

// An app whose every command is answered "later", from another thread, as a task command is.
shell::Result<std::unique_ptr<shell::App>> app_answering_later(std::shared_ptr<FakeBackendLog> log) {
    return shell::Builder()
        .invoke_handler([](shell::App&, shell::PageCall& call) {
            std::thread([responder = call.responder] { responder.resolve("later"); }).join();
            return true;
        })
        .build(config::build_app_context(nullptr), make_fake_backend(std::move(log)));
}

} // namespace

TEST(EventBatch, OneScriptPerTurnInOrderWithAnswersFromOtherThreadsAndInlineAnswersAtOnce) {
    auto log = std::make_shared<FakeBackendLog>();
    auto app = app_answering_later(log);
    ASSERT_TRUE(app);
    auto hold = std::make_shared<int>(0);
    std::size_t scripts_right_after_listen = 0;
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        auto& window = log->windows[0];
        window->callbacks.on_page_message(page_message("main", kListen));
        // Answered inside the handler, without waiting for another turn of the loop.
        scripts_right_after_listen = window->scripts.size();
        a.emit("sidecar-event", shell::Json{{"n", 1}}, hold);
        window->callbacks.on_page_message(
            page_message("main", R"({"id":2,"doc":"d1","cmd":"plugin:app|version","args":{}})"));
        a.emit("sidecar-event", shell::Json{{"n", 2}}, hold);
        a.emit("sidecar-event", shell::Json{{"n", 3}}, hold);
        window->callbacks.on_page_message(
            page_message("main", R"({"id":3,"doc":"d1","cmd":"later","args":{}})"));
        a.emit("sidecar-event", shell::Json{{"n", 4}}, hold);
        a.post_to_ui([&a] { a.request_exit(0); });
    });
    EXPECT_EQ(scripts_right_after_listen, 1u);
    const auto& scripts = log->windows[0]->scripts;
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_NE(scripts[0].find(R"(reply("d1",1,true,3))"), std::string::npos) << scripts[0];
    // The inline answer went out at once and took the event queued before it along.
    EXPECT_EQ(lines_of(scripts[1]),
              (std::vector<std::string>{
                  dispatch_of({1}),
                  shell::reply_script("d1", 2, true, (*app)->package_info().version.to_string())}));
    // The rest waited for the next turn and went out together, each in its place: events in a row share
    // one statement, an answer between them starts the next.
    EXPECT_EQ(lines_of(scripts[2]),
              (std::vector<std::string>{dispatch_of({2, 3}), shell::reply_script("d1", 3, true, "later"),
                                        dispatch_of({4})}));
    // Every hold was let go once the page had run its script.
    EXPECT_EQ(hold.use_count(), 1);
}

// A message's own way back, as a toolkit with replies gives one: what it settles goes into the window's
// record beside the scripts, so that the test sees both in the order they reached the page.
class RecordingReply final : public shell::PageReply {
public:
    RecordingReply(std::shared_ptr<FakeBackendLog> log, std::shared_ptr<FakeWindowRecord> window)
        : m_log(std::move(log)), m_window(std::move(window)) {}
    ~RecordingReply() override {
        if (!m_settled)
            record("dropped");
    }
    void settle(bool ok, std::string_view value_literal) override {
        record(std::string(m_settled ? "settled again:" : "settled:") + (ok ? "ok:" : "refused:") +
               std::string(value_literal));
        m_settled = true;
    }

private:
    void record(std::string line) {
        std::lock_guard lock(m_log->mutex);
        m_window->scripts.push_back(std::move(line));
    }
    std::shared_ptr<FakeBackendLog> m_log;
    std::shared_ptr<FakeWindowRecord> m_window;
    bool m_settled = false;
};

TEST(EventBatch, AnswersGoBackThroughTheirMessagesOwnRepliesAfterWhatWasQueuedBeforeThem) {
    auto log = std::make_shared<FakeBackendLog>();
    auto app = app_answering_later(log);
    ASSERT_TRUE(app);
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        auto& window = log->windows[0];
        auto with_reply = [&](shell::PageMessage message) {
            message.reply = std::make_shared<RecordingReply>(log, window);
            window->callbacks.on_page_message(std::move(message));
        };
        with_reply(page_message("main", kListen));
        a.emit("sidecar-event", shell::Json{{"n", 1}});
        with_reply(page_message("main", R"({"id":2,"doc":"d1","cmd":"later","args":{}})"));
        a.emit("sidecar-event", shell::Json{{"n", 2}});
        // Neither from a frame of the page nor unreadable does a message leave its promise hanging.
        with_reply(page_message("main", R"({"id":3,"doc":"d1","cmd":"later","args":{}})", "app://localhost",
                                false));
        with_reply(page_message("main", "not a bridge message"));
        a.post_to_ui([&a] { a.request_exit(0); });
    });
    EXPECT_EQ(log->windows[0]->scripts,
              (std::vector<std::string>{"settled:ok:3", "dropped", "dropped", dispatch_of({1}),
                                        "settled:ok:\"later\"", dispatch_of({2})}));
}

// A record torn down with the app may still emit (a supervisor noting its child's end); what waits for the
// page is gone by then, so the event is dropped and its hold let go at once.
TEST(EventBatch, AnEventEmittedWhileTheAppIsTornDownIsDroppedAndItsHoldLetGo) {
    struct EmitsWhenDestroyed {
        shell::App* app = nullptr;
        ~EmitsWhenDestroyed() { app->emit("sidecar-event", shell::Json{{"n", 1}}, std::make_shared<int>(7)); }
    };
    auto log = std::make_shared<FakeBackendLog>();
    auto app = shell::Builder().build(config::build_app_context(nullptr), make_fake_backend(log));
    ASSERT_TRUE(app);
    auto waiting = std::make_shared<int>(0);
    std::weak_ptr<int> waiting_released = waiting;
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind == shell::RunEventKind::Ready) {
            auto record = std::make_shared<EmitsWhenDestroyed>();
            record->app = &a;
            ASSERT_TRUE(a.manage(record));
            a.request_exit(0);
        } else if (event.kind == shell::RunEventKind::Exit) {
            // The loop has ended: no turn of it will send this.
            std::thread([&a, hold = std::move(waiting)] {
                a.emit("sidecar-event", shell::Json{}, hold);
            }).join();
        }
    });
    EXPECT_TRUE(waiting_released.expired()) << "an event still waiting when the loop ended kept its hold";
    app->reset();
}

TEST(EventBatch, NoNotificationIsLostOrReorderedWhileThePageFallsBehind) {
    // Past the delivery window several times over, so that the reader has to wait for the page.
    constexpr int kCount = 3 * static_cast<int>(rpc::kEventsInFlight);
    auto log = std::make_shared<FakeBackendLog>();
    log->defer_done = true;
    auto app = shell::Builder().build(config::build_app_context(nullptr), make_fake_backend(log));
    ASSERT_TRUE(app);
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    std::optional<rpc::RpcClient> client;
    std::thread writer;
    std::size_t most_in_flight = 0;
    std::size_t scripts_seen = 0;
    std::vector<shell::Json> delivered;
    auto give_up = std::chrono::steady_clock::now() + 60s; // a stall fails below instead of hanging
    // The page: now and then it catches up with every script it was sent.
    std::function<void()> catch_up = [&] {
        std::this_thread::sleep_for(1ms);
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(log->mutex);
            ready.swap(log->deferred_done);
            auto& scripts = log->windows[0]->scripts;
            for (; scripts_seen < scripts.size(); ++scripts_seen) {
                std::size_t in_script = 0;
                for (const auto& line : lines_of(scripts[scripts_seen])) {
                    std::string marker = R"(dispatch("d1","sidecar-event",)";
                    if (line.find(marker) == std::string::npos)
                        continue;
                    std::string rest = line.substr(line.find(marker) + marker.size());
                    for (auto& event : shell::Json::parse(rest.substr(0, rest.rfind(");")))) {
                        ++in_script;
                        delivered.push_back(std::move(event));
                    }
                }
                most_in_flight = std::max(most_in_flight, in_script);
            }
        }
        for (auto& done : ready)
            done();
        if (delivered.size() >= static_cast<std::size_t>(kCount) ||
            std::chrono::steady_clock::now() > give_up)
            (*app)->request_exit(0);
        else
            (*app)->post_to_ui([&] { catch_up(); });
    };
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        log->windows[0]->callbacks.on_page_message(page_message("main", kListen));
        rpc::Socket socket(a.runtime().executor());
        socket.assign(asio::local::stream_protocol(), fds[0]);
        shell::App* application = &a;
        client = rpc::RpcClient::create(
            std::move(socket), std::make_shared<const rpc::EventSinkFunction>(
                                   [application](shell::JsonValue e, rpc::DeliveryTicket ticket) {
                                       application->emit("sidecar-event", std::move(e), std::move(ticket));
                                   }));
        writer = std::thread([fd = fds[1]] {
            std::string lines;
            for (int n = 0; n < kCount; ++n)
                lines += R"({"kind":"event","event":{"n":)" + std::to_string(n) + "}}\n";
            for (std::size_t done = 0; done < lines.size();) {
                ssize_t w = ::send(fd, lines.data() + done, lines.size() - done, MSG_NOSIGNAL);
                if (w <= 0)
                    return;
                done += static_cast<std::size_t>(w);
            }
        });
        a.post_to_ui([&] { catch_up(); });
    });
    ::shutdown(fds[1], SHUT_RDWR);
    writer.join();
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(kCount));
    for (int n = 0; n < kCount; ++n)
        ASSERT_EQ(delivered[n].value("n", -1), n) << "at " << n;
    // The page was never handed more than the delivery window at once.
    EXPECT_LE(most_in_flight, rpc::kEventsInFlight);
    EXPECT_GT(most_in_flight, 1u) << "events were not batched";
    ::close(fds[1]);
}

// The core page script in Node with a stand-in for the web view's message channel.
TEST(EventBatch, ThePageHandsABatchToItsListenersOneByOneAndAThrowingListenerStopsNothing) {
    TempDir dir;
    // Three events in one statement, then one for a document reloaded away and one more of ours.
    shell::PageScript page_script;
    for (int n = 1; n <= 3; ++n)
        page_script.add_event("DOC", "sidecar-event", shell::to_script_literal(shell::Json{{"n", n}}));
    page_script.add_event("gone", "sidecar-event", shell::to_script_literal(shell::Json{{"n", 0}}));
    page_script.add_event("DOC", "sidecar-event", shell::to_script_literal(shell::Json{{"n", 4}}));
    std::string batch = page_script.take();
    std::string script = R"JS(
const posted = [];
globalThis.window = globalThis;
globalThis.crypto = require("crypto").webcrypto;
window.webkit = { messageHandlers: { hostBridge: { postMessage: (m) => posted.push(JSON.parse(m)) } } };
console.error = () => {};
)JS" + shell::core_page_script() +
                         R"JS(
const seen = [];
hostBridge.listen("sidecar-event", (e) => { seen.push("a" + e.payload.n); if (e.payload.n === 2) throw new Error("listener a"); });
hostBridge.listen("sidecar-event", (e) => seen.push("b" + e.payload.n));
const doc = posted[0].doc;
for (const m of posted) window.__hostBridgeInternal.reply(doc, m.id, true, m.args.handler);
setTimeout(() => {
  eval()JS" + shell::Json(batch).dump() +
                         R"JS(.replaceAll("\"DOC\"", JSON.stringify(doc)));
  console.log(seen.join(","));
}, 0);
)JS";
    auto path = dir.path() / "batch.js";
    std::ofstream(path) << script;
    Process node({find_node().string(), path.string()}, base_env(dir.path()), dir.path(), "node");
    EXPECT_TRUE(node.wait_for_output("a1,b1,a2,b2,a3,b3,a4,b4", 20s))
        << node.stdout_text() << node.stderr_text();
}
