// Skill-install deep links: the link table, the handler of opened links, the deep-link service's current
// links and the pending reference answered once.

#include "config/app_config.h"
#include "host/deep_links.h"
#include "host/second_instance.h"
#include "shell/app.h"
#include "shell/link_url.h"
#include "shell/plugins/deep_link.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Follows a deep link from its text to the answer a page gets: reading and normalising the link,
// extracting the install reference, raising the window, emitting the event and handing out the
// pending reference. Plain tables cover the two parsers. The other tests run a whole app on a fake
// backend through DeepLinkRun, whose body starts at Ready and whose results are read after the app
// has exited. Window raises and install events go into one shared log, so their relative order can
// be checked.
TEST(SkillsInstallRef, LinkTable) {
    struct Case {
        const char* url;
        // No value stands for a link that is refused. The parameter name is case-sensitive and the
        // first "ref" decides: "ref=&ref=abc" gives nothing, as an empty value does not pass the
        // choice to the next. In the value a plus sign means a space, "%2B" a real plus, a stray
        // percent sign stays, and bytes that are not UTF-8 become U+FFFD.
        std::optional<std::string> ref;
    };
    // Scheme, host and path match in any letter case, while user, password and a valid port are
    // ignored. Dot segments are resolved before the comparison: "/x/../install" becomes "/install"
    // and matches, but "/install/." becomes "/install/", whose final slash makes it another path.
    // Port 99999 is above 65535, so that whole link is invalid.
    const std::vector<Case> cases = {
        {"tavrelin://skills/install?ref=abc", "abc"},
        {"TAVRELIN://SKILLS/INSTALL?ref=abc", "abc"},
        {"Tavrelin://Skills/Install?ref=abc#fragment", "abc"},
        {"tavrelin://user:pw@skills:8080/install?ref=abc", "abc"},
        {"  tavrelin://skills/install?ref=abc\n", "abc"},
        {"tavrelin://skills/install?ref=a%20b", "a b"},
        {"tavrelin://skills/install?ref=a+b", "a b"},
        {"tavrelin://skills/install?ref=a%2Bb%26c%3D", "a+b&c="},
        {"tavrelin://skills/install?ref=%E2%82%AC", "\u20ac"},
        {"tavrelin://skills/install?ref=%FF", "\uFFFD"},
        {"tavrelin://skills/install?ref=50%", "50%"},
        {"tavrelin://skills/install?x=1&&ref=abc&ref=def", "abc"},
        {"tavrelin://skills/install?ref=&ref=abc", std::nullopt},
        {"tavrelin://skills/install?ref", std::nullopt},
        {"tavrelin://skills/install?REF=abc", std::nullopt},
        {"tavrelin://skills/install?Ref=abc", std::nullopt},
        {"tavrelin://skills/install", std::nullopt},
        {"tavrelin://skills/install/?ref=abc", std::nullopt},
        {"tavrelin://skills/install/x?ref=abc", std::nullopt},
        {"tavrelin://skill/install?ref=abc", std::nullopt},
        {"tavrelin://skillsx/install?ref=abc", std::nullopt},
        {"tavrelin:/install?ref=abc", std::nullopt},
        {"tavrelin:skills/install?ref=abc", std::nullopt},
        {"https://skills/install?ref=abc", std::nullopt},
        // Host and path are compared as written: an escaped letter is not that letter.
        {"tavrelin://sk%69lls/install?ref=abc", std::nullopt},
        {"tavrelin://skills/%69nstall?ref=abc", std::nullopt},
        {"tavrelin://skills/x/../install?ref=abc", "abc"},
        {"tavrelin://skills/%2E/install?ref=abc", "abc"},
        {"tavrelin://skills/install/.?ref=abc", std::nullopt},
        {"tavrelin://skills:/install?ref=abc", "abc"},
        {"tavrelin://skills:99999/install?ref=abc", std::nullopt},
        {"tavrelin://@skills/install?ref=abc", "abc"},
        {"tavrelin://user@/install?ref=abc", std::nullopt},
        {"tavrelin:///install?ref=abc", std::nullopt},
        {"tavrelin://ski lls/install?ref=abc", std::nullopt},
        {"not a link", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::parse_skills_install_ref(c.url), c.ref) << c.url;
}

namespace {

// An app on the fake backend with the deep-link service started by `start_args`; `body` runs once the
// app is ready, on the UI thread, and the app exits after what it queued.
struct DeepLinkRun {
    // Shared with the fake backend, which adds its own events to the same list.
    std::shared_ptr<FakeBackendLog> log = std::make_shared<FakeBackendLog>();
    // Holds only the links announced by the service, so a direct call to the handler leaves it
    // empty.
    std::vector<std::string> order; // UI thread only
    std::string stderr_text;

    // Returns only after the app has exited, so a body and what it queues may refer to the
    // caller's local variables.
    void run(std::vector<std::string> start_args, const std::function<void(shell::App&)>& body) {
        shell::Builder builder;
        builder.plugin(std::make_unique<shell::plugins::DeepLinkPlugin>(std::move(start_args)));
        // Both listeners are registered during setup, so they are in place before Ready starts the
        // body.
        builder.setup([this](shell::App& app) {
            app.listen("deep-link://new-url", [this, &app](const shell::Json& payload) {
                order.push_back("new-url:" + payload.dump());
                host::on_skills_install_link(app, payload);
            });
            app.listen("deep-link:skills-install", [this](const shell::Json& payload) {
                // The backend's log is guarded by its own mutex, so each access from here takes it
                // too.
                std::lock_guard lock(log->mutex);
                log->events.push_back("skills-install:" + payload.dump());
            });
            return shell::ok();
        });
        auto app = builder.build(config::build_app_context(nullptr), make_fake_backend(log));
        ASSERT_TRUE(app) << app.error();
        ::testing::internal::CaptureStderr();
        (*app)->run([&](shell::App& a, const shell::RunEvent& event) {
            // Other run events pass through here as well; the body must run for Ready alone.
            if (event.kind != shell::RunEventKind::Ready)
                return;
            body(a);
            // After everything the body queued, and what that queues in turn.
            a.post_to_ui([&a] { a.post_to_ui([&a] { a.request_exit(0); }); });
        });
        // Capturing starts just before the run, so the text covers the whole life of the app up to
        // its exit.
        stderr_text = ::testing::internal::GetCapturedStderr();
    }
    // Leaves out the first entry of the log, so run must have come first and logged at least one
    // event.
    std::vector<std::string> events_after_window() {
        std::lock_guard lock(log->mutex);
        return {log->events.begin() + 1, log->events.end()};
    }
};

} // namespace

TEST(OnSkillsInstallLink, RaisesTheWindowThenEmitsOneEventPerLinkAndReportsOthersOnStderr) {
    DeepLinkRun run;
    run.run({"tavrelin"}, [](shell::App& app) {
        // The first link is refused because REF is not ref; the other two go on, and "a+b" arrives
        // as "a b".
        host::on_skills_install_link(app, shell::Json{"TAVRELIN://skills/install?REF=abc",
                                                      "tavrelin://skills/install?ref=abc",
                                                      "tavrelin://SKILLS/install?ref=a+b"});
    });
    // Two accepted links give two raises, and both come before the first event. The refused link
    // adds neither.
    EXPECT_EQ(run.events_after_window(),
              (std::vector<std::string>{"present:main", "present:main", R"(skills-install:{"ref":"abc"})",
                                        R"(skills-install:{"ref":"a b"})"}));
    // The link is reported in its normalised form: the scheme is now in lower case, while REF
    // keeps its capitals.
    EXPECT_EQ(run.stderr_text,
              "tavrelin: ignoring unrecognized deep-link URL: tavrelin://skills/install?REF=abc\n");
}

TEST(OnSkillsInstallLink, APayloadThatIsNotAListOfLinksIsIgnoredSilently) {
    // In turn: a bare string, a list with a number, a list with text that is no link, and null.
    // One bad entry discards the whole list, even though the first entry would be accepted by
    // itself.
    for (const auto& payload : {shell::Json("tavrelin://skills/install?ref=abc"),
                                shell::Json{"tavrelin://skills/install?ref=abc", 3},
                                shell::Json{"tavrelin://skills/install?ref=abc", "no link"}, shell::Json()}) {
        // A new run for each payload, so the log and the captured text start empty.
        DeepLinkRun run;
        run.run({"tavrelin"}, [&](shell::App& app) { host::on_skills_install_link(app, payload); });
        EXPECT_TRUE(run.events_after_window().empty()) << payload.dump();
        EXPECT_EQ(run.stderr_text, "") << payload.dump();
    }
}

TEST(DeepLinkPendingInstallRef, TheStartLinkIsAnsweredOnceAndALaterLinkOnceMore) {
    DeepLinkRun run;
    std::vector<shell::Json> answers;
    // Outlives the single calls and carries what has been answered from one to the next.
    host::DeepLinkLatch latch;
    // The link is found even though a flag stands before it.
    run.run({"/usr/bin/tavrelin", "--flag", "tavrelin://skills/install?ref=R1"}, [&](shell::App& app) {
        answers.push_back(host::deep_link_pending_install_ref(app, latch));
        answers.push_back(host::deep_link_pending_install_ref(app, latch));
        // A second launch with the link for R2: the event carries R2, then R2 is answered once.
        host::on_second_instance(app, {"tavrelin", "tavrelin://skills/install?ref=R2"}, "/somewhere");
        // Posted so that it asks after the work that the second launch has already queued.
        app.post_to_ui([&] {
            answers.push_back(host::deep_link_pending_install_ref(app, latch));
            answers.push_back(host::deep_link_pending_install_ref(app, latch));
        });
    });
    // Each reference is followed by null: asking again gives nothing until a new link arrives.
    EXPECT_EQ(answers, (std::vector<shell::Json>{"R1", nullptr, "R2", nullptr}));
    // Only R2 was announced to the listener; the start link is reached through the pending answer
    // alone.
    EXPECT_EQ(run.order, (std::vector<std::string>{R"(new-url:["tavrelin://skills/install?ref=R2"])"}));
    // One raise comes from the second launch itself and one from its link.
    EXPECT_EQ(run.events_after_window(),
              (std::vector<std::string>{"present:main", "present:main", R"(skills-install:{"ref":"R2"})"}));
}

TEST(DeepLinkPendingInstallRef, NullWithoutAStartLinkAndForAStartLinkOfAnotherKind) {
    // No link at all, an own link with another target, and a link with the right host and path but
    // a foreign scheme.
    for (const auto& args : {std::vector<std::string>{"tavrelin"},
                             std::vector<std::string>{"tavrelin", "tavrelin://settings/open"},
                             std::vector<std::string>{"tavrelin", "https://skills/install?ref=x"}}) {
        DeepLinkRun run;
        // A value that differs from null, so a body that did not run cannot pass as an answer of
        // null.
        shell::Json answer = "unset";
        host::DeepLinkLatch latch;
        run.run(args, [&](shell::App& app) { answer = host::deep_link_pending_install_ref(app, latch); });
        EXPECT_EQ(answer, nullptr) << args.back();
    }
}

TEST(SecondInstance, WithoutALinkStillRaisesTheWindowAndAnnouncesNothing) {
    DeepLinkRun run;
    // Stays empty unless the body runs, so the final comparison also proves that it did.
    std::optional<std::vector<std::string>> current;
    run.run({"tavrelin", "tavrelin://skills/install?ref=R1"}, [&](shell::App& app) {
        host::on_second_instance(app, {"tavrelin", "--some-flag"}, "/tmp");
        // Read inside the body because the app and its service are gone when run returns.
        current = app.plugin<shell::plugins::DeepLinkPlugin>()->current_links();
    });
    EXPECT_TRUE(run.order.empty());
    // A single raise, from the second launch itself; the start link adds none, as it is not
    // handled again.
    EXPECT_EQ(run.events_after_window(), std::vector<std::string>{"present:main"});
    // The start's link stays the current one.
    EXPECT_EQ(current, (std::vector<std::string>{"tavrelin://skills/install?ref=R1"}));
}

TEST(LinkUrl, WrittenBackAsABrowserWritesALinkOfAnUnknownScheme) {
    // Only the scheme is put in lower case; the letters and existing escapes of host and path
    // stay. The last "@" ends the user part, so an earlier one becomes "%40"; port 0080 becomes
    // 80, and "/x/./y/../install" shrinks to "/x/install". In "tavrelin:/.//x" the dot has to
    // stay, because "//x" alone would read as a host. Nothing is returned for a forbidden
    // character in the host, a port without a host, or a scheme that starts with a digit.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"TAVRELIN://SKILLS/INSTALL?ref=abc", "tavrelin://SKILLS/INSTALL?ref=abc"},
        {"tavrelin://sk%69lls/%69nstall?ref=%41", "tavrelin://sk%69lls/%69nstall?ref=%41"},
        {"tavrelin://a@b:c@skills:0080/x/./y/../install?ref=a b#f g",
         "tavrelin://a%40b:c@skills:80/x/install?ref=a%20b#f%20g"},
        {"tavrelin://skills/\u00e9t\u00e9?ref=\u20ac", "tavrelin://skills/%C3%A9t%C3%A9?ref=%E2%82%AC"},
        {"tavrelin:skills/install?ref=a", "tavrelin:skills/install?ref=a"},
        {"tavrelin:/.//x", "tavrelin:/.//x"},
        {"tavrelin://[0:0::1]/install", "tavrelin://[::1]/install"},
        // A web link that GLib reads but cannot write back (the ";" ends its host) is kept as written.
        {"https://a;b/install", "https://a;b/install"},
        {"ftp://x;y", "ftp://x;y"},
        {"tavrelin://sk<lls/install", std::nullopt},
        {"tavrelin://:80/install", std::nullopt},
        {"1tavrelin://skills", std::nullopt},
        {"no scheme", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto link = shell::parse_link_url(text);
        // Turns a failed parse into an empty optional, so one comparison covers both kinds of row.
        EXPECT_EQ(link ? std::optional(link->normalized) : std::nullopt, expected) << text;
    }
}

TEST(DeepLinkService, GetCurrentAnswersTheLinksOrNull) {
    // The own link comes back normalised and "other" is dropped. With no link left the answer is
    // null, not an empty list.
    for (const auto& [args, expected] :
         {std::pair{std::vector<std::string>{"tavrelin", "TAVRELIN://skills/install?ref=x", "other"},
                    shell::Json{"tavrelin://skills/install?ref=x"}},
          std::pair{std::vector<std::string>{"tavrelin"}, shell::Json()}}) {
        // A separate service under test, not the one that the run builds for itself. It is
        // declared out here so that it outlives the app it is initialised with.
        shell::plugins::DeepLinkPlugin plugin(args);
        DeepLinkRun run;
        run.run({"tavrelin"}, [&](shell::App& app) {
            // The service is told here which scheme counts as its own. A failed ASSERT leaves only
            // the body, and the run still exits.
            ASSERT_TRUE(plugin.initialize(app, shell::Json{{"desktop", {{"schemes", {"tavrelin"}}}}}));
            // Differs from both expected answers, so a responder that was not called is noticed.
            shell::Json answer = "unanswered";
            shell::PageCall call{"get_current", shell::Json::object(), "main",
                                 shell::Responder([&](bool ok, shell::JsonValue value) {
                                     EXPECT_TRUE(ok);
                                     answer = std::move(value).json();
                                 })};
            // The answer is compared on the next line without a wait, so the responder has to be
            // called before handle returns.
            EXPECT_TRUE(plugin.handle(app, "get_current", call));
            EXPECT_EQ(answer, expected);
        });
    }
}
