// dispatch_command: which names it takes, how it reads arguments and words their errors, and that the
// sidecar commands answer from a task on the runtime.

#include "config/app_config.h"
#include "host/deep_links.h"
#include "host/dispatch_command.h"
#include "rpc/client_cell.h"
#include "sidecar/sidecar_state.h"
#include "support/fake_backend.h"
#include "support/process_harness.h"

#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using shell::Json;

namespace {

// Sends page calls straight to host::dispatch_command, without a page or a running loop, and
// checks the answers that come back through the responder. The fixture builds an app on the fake
// backend and gives it the state the commands look up. Its call() bridges the two ways of
// answering, inline or from another thread, by waiting on a future, and rejection() reduces a
// failed answer to its text. The last two tests bypass these helpers because they check when, and
// on which thread, the answer arrives.
struct Answer {
    bool ok = false;
    Json value;
};

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // Set before the app is built, so that paths derived from these variables land in the
        // temporary directory and not in the data of the user who runs the tests.
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
        auto built = shell::Builder().build(
            config::build_app_context(nullptr),
            testing_support::make_fake_backend(std::make_shared<testing_support::FakeBackendLog>()));
        app = std::move(*built);
        // Built like the setup hook builds it: every cell present, as the sidecar commands expect.
        auto state = std::make_shared<sidecar::SidecarState>();
        state->client = std::make_shared<rpc::ClientCell>();
        state->child = std::make_shared<sidecar::ChildSlot>();
        state->restart_budget = std::make_shared<sidecar::RestartBudget>();
        state->spawned_by_app = true;
        // Marks the sidecar as failed to launch, so the commands have a recorded reason at hand
        // and the tests need no real child process.
        state->spawn_error = "launch failed for the test";
        app->manage(state);
        app->manage(std::make_shared<host::DeepLinkLatch>());
    }

    // Dispatches one call; `handled` says whether the dispatcher took it. Waits for the answer if it did.
    std::optional<Answer> call(const std::string& command, Json args, bool* handled = nullptr) {
        // Shared with the responder, so the promise still exists if an answer arrives after the
        // wait below has given up and this function has returned.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        shell::PageCall page_call{command, std::move(args), "main",
                                  shell::Responder([promise](bool ok, shell::JsonValue value) {
                                      // A promise can be set only once, so a command that answered
                                      // twice would throw here.
                                      promise->set_value(Answer{ok, std::move(value).json()});
                                  })};
        bool took = host::dispatch_command(*app, page_call);
        if (handled)
            *handled = took;
        // A call that was not taken gets no answer, and waiting for one would only run into the
        // timeout.
        if (!took)
            return std::nullopt;
        if (future.wait_for(10s) != std::future_status::ready)
            return Answer{false, "no answer within 10 s"};
        return future.get();
    }

    std::string rejection(const std::string& command, Json args) {
        auto answer = call(command, std::move(args));
        EXPECT_TRUE(answer);
        // The EXPECT above does not end the function, so the empty optional has to be caught
        // before it is read.
        if (!answer)
            return {};
        EXPECT_FALSE(answer->ok) << answer->value.dump();
        // An error that is not a string is returned as its JSON text, so that a mismatch still
        // shows what came back.
        return answer->value.is_string() ? answer->value.get<std::string>() : answer->value.dump();
    }

    // Declared before the app and therefore destroyed after it, so the directory is still there
    // while the app shuts down.
    testing_support::TempDir home;
    std::unique_ptr<shell::App> app;
};

} // namespace

TEST_F(DispatcherTest, NamesMatchExactly) {
    // Near misses of real names: other case, a trailing space, an extra character. The empty name
    // and a framework plugin command must be left alone as well.
    for (const char* name :
         {"logs_List", "logs_list ", "Sidecar_rpc", "sidecar_rpc2", "", "plugin:app|version"}) {
        SCOPED_TRACE(name);
        // Starts as the opposite of what is expected, so a flag that was never written fails the
        // test.
        bool handled = true;
        call(name, Json::object(), &handled);
        EXPECT_FALSE(handled);
    }
    // All are called with no arguments. Several reject that, but a rejection is still an answer
    // and proves that the name was taken.
    for (const char* name : {"logs_list", "logs_tail", "logs_reveal", "host_env_get", "host_env_set",
                             "open_external", "set_keep_awake", "deep_link_pending_install_ref",
                             "sidecar_rpc", "sidecar_stop", "sidecar_restart"}) {
        SCOPED_TRACE(name);
        bool handled = false;
        auto answer = call(name, Json::object(), &handled);
        EXPECT_TRUE(handled);
        EXPECT_TRUE(answer.has_value());
    }
}

TEST_F(DispatcherTest, MissingAndMistypedArgumentsAreRejectedWithTheFrameworkWording) {
    // The exact wording is compared because it reaches the page as the error. The second case has
    // two faults, a missing id and a mistyped maxBytes, and must report the id, which fixes the
    // order of reading. A null url counts as a wrong type and not as a missing key.
    struct Case {
        const char* command;
        Json args;
        std::string error;
    } cases[] = {
        {"logs_tail",
         {{"maxBytes", 10}},
         "invalid args `id` for command `logs_tail`: command logs_tail missing required key id"},
        {"logs_tail",
         {{"maxBytes", "lots"}},
         "invalid args `id` for command `logs_tail`: command logs_tail missing required key id"},
        {"logs_tail",
         {{"id", "host-stdio"}, {"maxBytes", -1}},
         "invalid args `maxBytes` for command `logs_tail`: invalid type: integer `-1`, expected u64"},
        {"logs_tail",
         {{"id", "host-stdio"}, {"maxBytes", 1.5}},
         "invalid args `maxBytes` for command `logs_tail`: invalid type: floating point `1.5`, expected u64"},
        {"logs_reveal",
         {{"id", 7}},
         "invalid args `id` for command `logs_reveal`: invalid type: integer `7`, expected a string"},
        {"set_keep_awake",
         {{"enabled", "true"}},
         "invalid args `enabled` for command `set_keep_awake`: invalid type: string \"true\", expected a "
         "boolean"},
        {"set_keep_awake", Json::object(),
         "invalid args `enabled` for command `set_keep_awake`: command set_keep_awake missing required key "
         "enabled"},
        {"open_external",
         {{"url", nullptr}},
         "invalid args `url` for command `open_external`: invalid type: null, expected a string"},
        {"host_env_set", Json::object(),
         "invalid args `env` for command `host_env_set`: command host_env_set missing required key env"},
        {"sidecar_rpc",
         {{"params", nullptr}},
         "invalid args `method` for command `sidecar_rpc`: command sidecar_rpc missing required key method"},
        {"sidecar_rpc",
         {{"method", "ping"}},
         "invalid args `params` for command `sidecar_rpc`: command sidecar_rpc missing required key params"},
        {"sidecar_rpc",
         {{"method", Json::array()}, {"params", nullptr}},
         "invalid args `method` for command `sidecar_rpc`: invalid type: sequence, expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        EXPECT_EQ(rejection(c.command, c.args), c.error);
    }
    // Only the start is compared, which leaves open how the type error inside the nested object is
    // worded. With a start position of 0, rfind returns 0 only when the text begins with the
    // pattern.
    EXPECT_EQ(rejection("host_env_set", {{"env", {{"debugJudgment", "yes"}}}})
                  .rfind("invalid args `env` for command `host_env_set`: invalid type", 0),
              0u);
}

TEST_F(DispatcherTest, AcceptedArgumentsReachTheBody) {
    // Each of these passes argument reading, so what comes back is the body's own answer.
    struct Case {
        // maxBytes may be absent, null, zero or 18446744073709551615, the largest value an
        // unsigned 64-bit integer holds. Unknown keys such as "extra" and "more" are ignored.
        const char* command;
        Json args;
    } cases[] = {
        {"logs_tail", {{"id", "nope"}}},
        {"logs_tail", {{"id", "nope"}, {"maxBytes", nullptr}}},
        {"logs_tail", {{"id", "nope"}, {"maxBytes", 0}}},
        {"logs_tail", {{"id", "nope"}, {"maxBytes", 18446744073709551615ull}}},
        {"open_external", {{"url", "ftp://example.com/"}, {"extra", 1}}},
        {"sidecar_rpc", {{"method", "ping"}, {"params", nullptr}, {"more", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        auto answer = call(c.command, c.args);
        ASSERT_TRUE(answer);
        // The ok flag is not looked at, since the body may well refuse these calls. What matters
        // is that the refusal does not come from argument reading.
        std::string text =
            answer->value.is_string() ? answer->value.get<std::string>() : answer->value.dump();
        EXPECT_EQ(text.rfind("invalid args", 0), std::string::npos) << text;
    }
    // These two pin the body's own words, which also shows that the id and url arrived unchanged.
    EXPECT_EQ(rejection("logs_tail", {{"id", "nope"}}), "unknown log id: nope");
    EXPECT_EQ(rejection("open_external", {{"url", "ftp://example.com/"}, {"extra", 1}}),
              "refusing to open a non-web URL: ftp://example.com/");
}

// Locals can be captured by reference and read without waiting only because this command answers
// before dispatch_command returns.
TEST_F(DispatcherTest, InlineCommandsAnswerBeforeTheDispatcherReturns) {
    bool answered = false;
    shell::PageCall page_call{
        "host_env_get", Json::object(), "main", shell::Responder([&](bool ok, shell::JsonValue value) {
            answered = true;
            EXPECT_TRUE(ok);
            EXPECT_EQ(value.json(), (Json{{"debugJudgment", true}, {"insecurePaperAutounlock", false}}));
        })};
    EXPECT_TRUE(host::dispatch_command(*app, page_call));
    // Catches a command moved to a background task, whose answer would not be certain to have
    // arrived by this line.
    EXPECT_TRUE(answered);
}

TEST_F(DispatcherTest, SidecarCommandsAnswerFromTheRuntimeNotTheCallingThread) {
    auto caller = std::this_thread::get_id();
    // Shared for the same reason as in call(): the answer may come after this test has stopped
    // waiting.
    auto promise = std::make_shared<std::promise<std::thread::id>>();
    auto future = promise->get_future();
    shell::PageCall page_call{"sidecar_stop", Json::object(), "main", shell::Responder([promise](bool, shell::JsonValue) {
                                  // Notes which thread ran the responder. Whether the stop
                                  // succeeded is of no interest here, so both arguments are
                                  // ignored.
                                  promise->set_value(std::this_thread::get_id());
                              })};
    EXPECT_TRUE(host::dispatch_command(*app, page_call));
    // Has to end the test on a timeout, because get() below would otherwise block until an answer
    // came.
    ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
    EXPECT_NE(future.get(), caller);
}
