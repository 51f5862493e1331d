// The framework's build and start order: plugins initialised in registration order with their settings,
// the main window created before the setup hook, page calls answered exactly once.

#include "config/app_config.h"
#include "host/run_application.h"
#include "shell/app.h"
#include "shell/plugins/deep_link.h"
#include "shell/plugins/updater.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Builds the application through shell::Builder on a fake backend and checks what it did from two
// records: the events plugins leave in a shared Recorder, and the windows and page scripts kept in
// the backend's log. Build tests stop after build(), which initialises the plugins. Run tests act
// from inside the callback given to run(), starting at the Ready event, and bring about the exit
// themselves so that run() returns. Bridge tests push page messages through the fake window's
// callbacks and then read the scripts that came back. Since the log is held by shared pointer, it
// can still be read once the loop has ended.
struct Recorder {
    std::vector<std::string> events;
};

// The builder takes ownership of each plugin, so the test cannot ask the plugin afterwards. It
// shares the Recorder instead, and plugins that share one leave a common sequence that shows their
// relative order.
class RecordingPlugin final : public shell::Plugin {
public:
    RecordingPlugin(std::string name, std::shared_ptr<Recorder> recorder, bool fail = false)
        : m_name(std::move(name)), m_recorder(std::move(recorder)), m_fail(fail) {}
    std::string name() const override { return m_name; }
    shell::Result<void> initialize(shell::App&, const shell::Json& settings) override {
        // Recorded before the failure check, so a plugin that refuses still leaves its own event.
        // Settings are dumped as text, which turns a plugin without settings into
        // "init:name=null".
        m_recorder->events.push_back("init:" + m_name + "=" + settings.dump());
        if (m_fail)
            return shell::make_error("refused");
        return shell::ok();
    }

private:
    std::string m_name;
    std::shared_ptr<Recorder> m_recorder;
    bool m_fail;
};

// Makes a new context on each call, so a test can give one to build() and read expected values
// from another.
shell::AppContext test_context() {
    return config::build_app_context(nullptr);
}

} // namespace

TEST(AppBuild, InitialisesPluginsInRegistrationOrderWithTheirSettingsOrNull) {
    auto recorder = std::make_shared<Recorder>();
    shell::Builder builder;
    for (const char* name : {"single-instance", "deep-link", "updater", "process", "dialog"})
        builder.plugin(std::make_unique<RecordingPlugin>(name, recorder));
    auto app = builder.build(test_context(), make_fake_backend(std::make_shared<FakeBackendLog>()));
    ASSERT_TRUE(app);
    // The updater's settings are read from a second context rather than spelled out, so a change
    // to the configured endpoint or key does not break a test about order. The deep-link settings
    // are written in full below, so a change to the scheme does.
    std::string updater_settings = test_context().config.plugin_settings.at("updater").dump();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{
                                    "init:single-instance=null",
                                    R"(init:deep-link={"desktop":{"schemes":["tavrelin"]}})",
                                    "init:updater=" + updater_settings,
                                    "init:process=null",
                                    "init:dialog=null",
                                }));
}

TEST(AppBuild, AFailingPluginEndsTheBuildAndLaterPluginsAreNotInitialised) {
    auto recorder = std::make_shared<Recorder>();
    shell::Builder builder;
    builder.plugin(std::make_unique<RecordingPlugin>("first", recorder, true));
    builder.plugin(std::make_unique<RecordingPlugin>("second", recorder));
    auto app = builder.build(test_context(), make_fake_backend(std::make_shared<FakeBackendLog>()));
    ASSERT_FALSE(app);
    // A search rather than an equality, which leaves the build free to put its own words around
    // the plugin's error.
    EXPECT_NE(app.error().find("refused"), std::string::npos);
    // The one event is the failing plugin's own, recorded before it refused. Two would mean that
    // "second" was initialised after the failure.
    EXPECT_EQ(recorder->events.size(), 1u);
}

// Reads the registered list without building, so none of the host's real plugins is initialised
// here.
TEST(AppBuild, HostRegistersItsFivePluginsInOrder) {
    shell::Builder builder;
    host::register_plugins(builder);
    std::vector<std::string> names;
    for (const auto& plugin : builder.plugins())
        names.push_back(plugin->name());
    EXPECT_EQ(names,
              (std::vector<std::string>{"single-instance", "deep-link", "updater", "process", "dialog"}));
}

namespace {

// Runs an app on the fake backend on this thread: `body` runs inside setup, then the app exits.
struct RunningApp {
    // Shared with the backend given to build(), so the test sees the windows the app creates while
    // it runs and after it ends.
    std::shared_ptr<FakeBackendLog> log = std::make_shared<FakeBackendLog>();
    std::vector<std::string> order;
};

} // namespace

TEST(AppRun, CreatesTheMainWindowBeforeSetupAndPassesReadyAndExitEvents) {
    RunningApp run;
    shell::Builder builder;
    builder.setup([&](shell::App& app) {
        std::lock_guard lock(run.log->mutex);
        // The lookup result goes into the event text, so a window created too late shows up as
        // "setup:no-window" in the comparison below.
        run.order.push_back(app.window("main") ? "setup:window-exists" : "setup:no-window");
        return shell::ok();
    });
    auto app = builder.build(test_context(), make_fake_backend(run.log));
    ASSERT_TRUE(app);
    int status = (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        switch (event.kind) {
        case shell::RunEventKind::Ready:
            run.order.push_back("ready");
            // Nothing else in this test ends the loop. The request leads to ExitRequested and then
            // Exit, and its code 0 is what run() returns.
            a.request_exit(0);
            break;
        case shell::RunEventKind::ExitRequested:
            run.order.push_back("exit-requested");
            break;
        case shell::RunEventKind::Exit:
            run.order.push_back("exit");
            break;
        // Other event kinds are left out of the order on purpose, so the expected list holds only
        // the setup and the three events named above.
        default:
            break;
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(run.order,
              (std::vector<std::string>{"setup:window-exists", "ready", "exit-requested", "exit"}));
    // Must stop the test on failure, because the next line indexes the first window.
    ASSERT_EQ(run.log->windows.size(), 1u);
    // No size or title is set in this test, so these values come from the context's window
    // configuration and show that it reaches the backend unchanged.
    const auto& def = run.log->windows[0]->definition;
    EXPECT_EQ(def.title, "Tavrelin");
    EXPECT_EQ(def.width, 1200.0);
    EXPECT_EQ(def.height, 780.0);
    EXPECT_EQ(def.min_width, 880.0);
    EXPECT_EQ(def.min_height, 620.0);
    EXPECT_TRUE(def.resizable);
    EXPECT_TRUE(def.maximizable);
    EXPECT_TRUE(def.drag_drop_enabled);
    EXPECT_FALSE(def.zoom_hotkeys_enabled);
}

// Here request_exit is not called: closing the only window has to lead to the exit by itself,
// otherwise run() would not return.
TEST(AppRun, ClosingTheLastWindowEndsTheApplication) {
    RunningApp run;
    shell::Builder builder;
    auto app = builder.build(test_context(), make_fake_backend(run.log));
    ASSERT_TRUE(app);
    std::vector<shell::RunEventKind> kinds;
    (*app)->run([&](shell::App&, const shell::RunEvent& event) {
        // Every event is recorded without a filter, so the exact comparison below also fails on an
        // extra or repeated event.
        kinds.push_back(event.kind);
        // The window can be used at Ready because the main window is created before then.
        if (event.kind == shell::RunEventKind::Ready)
            run.log->windows[0]->callbacks.on_close_requested();
    });
    EXPECT_EQ(kinds, (std::vector<shell::RunEventKind>{
                         shell::RunEventKind::Ready, shell::RunEventKind::WindowCloseRequested,
                         shell::RunEventKind::WindowDestroyed, shell::RunEventKind::ExitRequested,
                         shell::RunEventKind::Exit}));
}

namespace {

// Sends each body as a page message once the app is ready, then collects the scripts the page received.
std::vector<std::string> page_round_trip(const std::vector<std::string>& bodies,
                                         shell::InvokeHandler handler = {},
                                         std::string origin = "app://localhost") {
    // Holds the backend's record of the one main window, from which the scripts are returned at
    // the end.
    auto log = std::make_shared<FakeBackendLog>();
    shell::Builder builder;
    // An empty handler is not registered, so a caller that passes none tests the framework's own
    // commands alone.
    if (handler)
        builder.invoke_handler(std::move(handler));
    auto app = builder.build(test_context(), make_fake_backend(log));
    // An ASSERT here would not compile, because it returns without a value and this function
    // returns the scripts.
    EXPECT_TRUE(app);
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        // Later events, such as those of the exit, also arrive here. Without this return the
        // bodies would be sent again for each of them.
        if (event.kind != shell::RunEventKind::Ready)
            return;
        for (const auto& body : bodies)
            log->windows[0]->callbacks.on_page_message(page_message("main", body, origin));
        // Comes after the last message, so that every body has been handed to the bridge before
        // the loop is told to end.
        a.request_exit(0);
    });
    // Read only after run() has returned, so answers sent while the loop was finishing are
    // included.
    return log->windows[0]->scripts;
}

} // namespace

TEST(PageBridge, AnswersEveryCallOnceWithTheRightText) {
    struct Case {
        std::string body;
        // A part of the script to look for. In reply(document, id, ok, value) the document is
        // empty here because these bodies carry no "doc".
        std::string expected;
    };
    // The refused commands 2 and 3 show that the access list is consulted for plugin commands.
    // Commands 4 to 7 go through the handler below, which covers its four outcomes: not taken,
    // answered, thrown, and taken but left without an answer.
    const std::vector<Case> cases = {
        {R"({"id":1,"cmd":"plugin:app|version","args":{}})", R"(reply("",1,true,"0.1.11"))"},
        {R"({"id":2,"cmd":"plugin:dialog|save","args":{}})",
         R"(reply("",2,false,"Command plugin:dialog|save not allowed by ACL"))"},
        {R"({"id":3,"cmd":"plugin:window|set_title","args":{"title":"x"}})",
         R"(reply("",3,false,"Command plugin:window|set_title not allowed by ACL"))"},
        {R"({"id":4,"cmd":"no_such_command","args":{}})",
         R"(reply("",4,false,"Command no_such_command not found"))"},
        {R"({"id":5,"cmd":"host_echo","args":{"x":1}})", R"(reply("",5,true,{"x":1}))"},
        {R"({"id":6,"cmd":"host_throws","args":{}})", R"(reply("",6,false,"boom"))"},
        {R"({"id":7,"cmd":"host_drops","args":{}})",
         R"(reply("",7,false,"the host dropped this call without an answer"))"},
    };
    std::vector<std::string> bodies;
    for (const auto& c : cases)
        bodies.push_back(c.body);
    bodies.push_back("not json"); // malformed: nothing to answer
    auto scripts = page_round_trip(bodies, [](shell::App&, shell::PageCall& call) {
        if (call.command == "host_echo") {
            // Gives the arguments back as the value, so {"x":1} in call 5 must return as {"x":1}.
            call.responder.resolve(call.args);
            return true;
        }
        // The bridge has to turn the exception into a rejection with its text, so the page's
        // promise settles and the loop goes on to call 7.
        if (call.command == "host_throws")
            throw std::runtime_error("boom");
        // For host_drops this claims the call without using the responder, and the page is told
        // that it was dropped. For no_such_command it returns false, which becomes "not found".
        return call.command == "host_drops";
    });
    // Eight bodies go in and seven scripts must come out, so the malformed one got none and no
    // call was answered twice. The check also keeps the indexing below within range.
    ASSERT_EQ(scripts.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].body);
        // Scripts are matched by position, so this also requires the answers to come in the order
        // of the calls.
        EXPECT_NE(scripts[i].find(cases[i].expected), std::string::npos) << scripts[i];
    }
}

TEST(PageBridge, RefusesEveryCommandFromAnotherOrigin) {
    auto scripts = page_round_trip(
        {R"({"id":1,"cmd":"plugin:app|version","args":{}})", R"({"id":2,"cmd":"host_echo","args":{}})"},
        [](shell::App&, shell::PageCall& call) {
            // Would accept any call that reached it, so the rejection of call 2 shows that the
            // origin is checked before the handler gets a say.
            call.responder.resolve(true);
            return true;
        },
        "https://elsewhere.example");
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_NE(scripts[0].find("not allowed by ACL"), std::string::npos);
    EXPECT_NE(scripts[1].find(R"(reply("",2,false)"), std::string::npos);
}

TEST(PageBridge, DeliversEmittedEventsOnlyToSubscribedWindows) {
    auto log = std::make_shared<FakeBackendLog>();
    shell::Builder builder;
    auto app = builder.build(test_context(), make_fake_backend(log));
    ASSERT_TRUE(app);
    // Filled by a listener that captures it by reference, so it has to outlive run().
    std::vector<std::string> host_seen;
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        // The host's own listener is in place before the first emit and so sees "before", which
        // the page misses.
        a.listen("sidecar-event", [&](const shell::Json& payload) { host_seen.push_back(payload.dump()); });
        // Emits are queued to the UI thread, so the subscription is made in a later turn of the loop.
        a.emit("sidecar-event", shell::Json{{"type", "before"}});
        // Runs after the queued delivery of "before". Subscribing directly in the Ready callback
        // would let the page receive that event too.
        a.post_to_ui([&] {
            log->windows[0]->callbacks.on_page_message(page_message(
                "main",
                R"({"id":1,"doc":"d1","cmd":"plugin:event|listen","args":{"event":"sidecar-event","handler":9}})"));
            a.emit("sidecar-event", shell::Json{{"type", "after"}});
            // A payload that came as the runtime's text: the page gets the text, the host the tree.
            a.emit("sidecar-event", shell::JsonValue::from_checked_text(R"({"type" : "as sent","n":[1, 2]})"));
            // Nobody listens for this name, so it must leave no trace in the page's scripts or in
            // host_seen.
            a.emit("other-event", 1);
            a.request_exit(0);
        });
    });
    const auto& scripts = log->windows[0]->scripts;
    // One script answers the listen call and one carries both later events, since emits made in
    // the same turn reach the page as one array. A third would mean that "before" or "other-event"
    // was delivered.
    ASSERT_EQ(scripts.size(), 2u);
    // The answer and the event name the listening document, so that no other document takes them.
    EXPECT_NE(scripts[0].find(R"(reply("d1",1,true,9))"), std::string::npos) << scripts[0];
    // The spaces in the second payload must survive exactly as sent, which shows that the text was
    // passed on without being parsed and written again.
    EXPECT_NE(
        scripts[1].find(R"(dispatch("d1","sidecar-event",[{"type":"after"},{"type" : "as sent","n":[1, 2]}]))"),
        std::string::npos)
        << scripts[1];
    // The host's copy is dumped from the parsed tree, so the spaces are gone, while the keys keep
    // their sent order with "type" before "n".
    EXPECT_EQ(host_seen, (std::vector<std::string>{R"({"type":"before"})", R"({"type":"after"})",
                                                   R"({"type":"as sent","n":[1,2]})"}));
}
