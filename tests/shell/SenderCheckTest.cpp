// Who may call the host: the eleven granted framework commands for window "main", the host's own commands
// without a grant, and nothing at all from another origin, a frame inside the page or another window.

#include "config/app_config.h"
#include "config/capability_grant.h"
#include "shell/app.h"
#include "shell/page_bridge.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

// Stands in for a registered plugin: every command it is given answers "reached".
class ReachedPlugin final : public shell::Plugin {
public:
    explicit ReachedPlugin(std::string name) : m_name(std::move(name)) {}
    std::string name() const override { return m_name; }
    shell::Result<void> initialize(shell::App&, const shell::Json&) override { return shell::ok(); }
    // Ignores the command and its arguments, so "reached" in a reply shows just that the call got
    // past the checks in front of the plugin. Returning true claims the command as handled.
    bool handle(shell::App&, const std::string&, shell::PageCall& call) override {
        call.responder.resolve("reached");
        return true;
    }

private:
    std::string m_name;
};

// The defaults describe a sender that is accepted, the top document of window "main" at the app's
// own origin, so a case changes just the part it is about. The command has no useful default and
// must be set.
struct Sent {
    std::string label = "main";
    std::string origin = "app://localhost";
    bool main_frame = true;
    std::string command;
    shell::Json args = shell::Json::object();
};

// Runs the app on the fake backend with a second window "other", sends each call and returns, for each,
// what its reply script passes after the call id ("true,..." or "false,..."); nothing when no window was
// answered.
std::vector<std::optional<std::string>> answers(const std::vector<Sent>& calls) {
    auto log = std::make_shared<FakeBackendLog>();
    auto context = config::build_app_context(nullptr);
    // Copying the first configured window makes "other" differ from it in its label alone, so a
    // refusal there can be laid to the label.
    auto other = context.config.windows.front();
    other.label = "other";
    context.config.windows.push_back(other);
    shell::Builder builder;
    for (const char* name : {"deep-link", "dialog", "process", "updater", "window"})
        builder.plugin(std::make_unique<ReachedPlugin>(name));
    builder.invoke_handler([](shell::App&, shell::PageCall& call) {
        if (call.command != "logs_list")
            return false;
        call.responder.resolve("host");
        return true;
    });
    auto app = builder.build(std::move(context), make_fake_backend(log));
    EXPECT_TRUE(app);
    (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        // Ids run from 1 in the order of the calls, so the reply to calls[i] carries id i + 1; the
        // search after the run relies on this.
        std::uint64_t id = 1;
        for (const auto& c : calls) {
            // No doc is sent, which is why the replies are looked up under an empty document name.
            shell::Json body{{"id", id++}, {"cmd", c.command}, {"args", c.args}};
            for (auto& w : log->windows)
                if (w->label == c.label)
                    w->callbacks.on_page_message(page_message(c.label, body.dump(), c.origin, c.main_frame));
        }
        a.request_exit(0);
    });
    std::vector<std::optional<std::string>> out(calls.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // For the first call the prefix is .reply("",1, and a script ending in
        // .reply("",1,true,"reached"); leaves true,"reached"); as the result. The comma after the
        // id keeps call 1 from matching the replies to calls 10 and 11. The scripts of both
        // windows are searched, so an answer that went to the wrong one still shows up.
        std::string prefix = ".reply(\"\"," + std::to_string(i + 1) + ",";
        for (auto& w : log->windows)
            for (const auto& s : w->scripts)
                if (auto at = s.find(prefix); at != std::string::npos)
                    out[i] = s.substr(at + prefix.size());
    }
    return out;
}

} // namespace

TEST(CapabilitySet, GrantsExactlyTheElevenCommandsToWindowMain) {
    std::vector<Sent> calls;
    for (const char* key : config::kGrantedCommands) {
        Sent s;
        s.command = key;
        // The event and zoom commands are not served by ReachedPlugin, which ignores arguments, so
        // they are sent with arguments of their own.
        if (s.command == "plugin:event|listen")
            s.args = {{"event", "x"}, {"handler", 1}};
        if (s.command == "plugin:event|unlisten")
            s.args = {{"event", "x"}, {"eventId", 1}};
        if (s.command == "plugin:webview|set_webview_zoom")
            s.args = {{"value", 1.25}};
        calls.push_back(s);
    }
    auto replies = answers(calls);
    ASSERT_EQ(replies.size(), calls.size());
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].value_or("none").rfind("true,", 0), 0u)
            << calls[i].command << " -> " << replies[i].value_or("none");
}

TEST(CapabilitySet, RefusesEveryOtherFrameworkCommandWithTheAclText) {
    std::vector<Sent> calls;
    // Besides plain ungranted commands, the list has a trailing space, a capital letter and an
    // unknown plugin: a name has to match a grant exactly. Had a dialog, window or process command
    // slipped through, ReachedPlugin would have answered it with success.
    for (const char* key : {"plugin:dialog|save", "plugin:dialog|message", "plugin:window|set_title",
                            "plugin:process|exit", "plugin:app|name", "plugin:webview|print",
                            "plugin:dialog|open ", "plugin:Dialog|open", "plugin:nothing|at_all"}) {
        Sent s;
        s.command = key;
        calls.push_back(s);
    }
    auto replies = answers(calls);
    ASSERT_EQ(replies.size(), calls.size());
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(replies[i].value_or("none"),
                  "false," + shell::Json("Command " + calls[i].command + " not allowed by ACL").dump() +
                      ");");
}

TEST(SenderCheck, HostCommandsNeedNoGrantButEveryCallMustComeFromOurOwnTopDocumentInMain) {
    enum Outcome { Accepted, Refused, Unanswered };
    struct Case {
        Sent sent;
        Outcome outcome;
    };
    auto sent = [](std::string command, std::string label, std::string origin, bool main_frame) {
        Sent s;
        s.command = std::move(command);
        s.label = std::move(label);
        s.origin = std::move(origin);
        s.main_frame = main_frame;
        return s;
    };
    // The senders are tried with a host command, which needs no grant, and mostly with a granted
    // framework command too, so a refusal is owed to the sender. The origin that merely begins
    // like ours guards against comparing origins by prefix.
    const std::vector<Case> cases = {
        {sent("logs_list", "main", "app://localhost", true), Accepted},
        {sent("plugin:app|version", "main", "app://localhost", true), Accepted},
        {sent("logs_list", "main", "https://example.com", true), Refused},
        {sent("plugin:app|version", "main", "https://example.com", true), Refused},
        {sent("logs_list", "main", "app://localhost.example", true), Refused},
        // A frame without the token would read the refusal from the top document's table of calls: it
        // gets no answer at all.
        {sent("logs_list", "main", "app://localhost", false), Unanswered},
        {sent("plugin:app|version", "main", "app://localhost", false), Unanswered},
        {sent("logs_list", "other", "app://localhost", true), Refused},
        {sent("plugin:app|version", "other", "app://localhost", true), Refused},
    };
    std::vector<Sent> calls;
    for (const auto& c : cases)
        calls.push_back(c.sent);
    auto replies = answers(calls);
    ASSERT_EQ(replies.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i].sent;
        SCOPED_TRACE(c.command + " from " + c.label + " at " + c.origin + (c.main_frame ? "" : " (frame)"));
        // No reply script means Unanswered, a result starting with "true," means Accepted, and
        // whatever else was answered counts as Refused.
        Outcome got = !replies[i] ? Unanswered : replies[i]->rfind("true,", 0) == 0 ? Accepted : Refused;
        EXPECT_EQ(got, cases[i].outcome) << replies[i].value_or("none");
    }
    // Indexes 2 and 3 are the two calls from the foreign web origin, so a case inserted before
    // them would shift these numbers. The host command's refusal is checked loosely, the framework
    // command's for the ACL wording.
    EXPECT_NE(replies[2]->find("not allowed"), std::string::npos);
    EXPECT_NE(replies[3]->find("Command plugin:app|version not allowed by ACL"), std::string::npos);
}

TEST(PageBridge, BindsTheWindowTokenIntoTheCoreScriptAndReadsItBack) {
    std::string script = shell::bind_bridge_token(shell::core_page_script(), "t0k3n");
    EXPECT_EQ(script.find(shell::kBridgeTokenPlaceholder), std::string::npos);
    EXPECT_NE(script.find("\"t0k3n\""), std::string::npos);
    auto request = shell::parse_bridge_request(R"({"id":3,"cmd":"logs_list","args":{},"token":"t0k3n"})");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->token, "t0k3n");
    // A message without a token still parses, with the token left empty, so a successful parse
    // says nothing about the sender.
    EXPECT_EQ(shell::parse_bridge_request(R"({"id":3,"cmd":"logs_list"})")->token, "");
}
