// The setup hook's record in external and local mode, with a real launch of the test runtime, and the
// exit handler that stops what the host launched.

#include "config/app_config.h"
#include "host/deep_links.h"
#include "host/on_run_event.h"
#include "host/setup_app.h"
#include "support/fake_backend.h"
#include "support/process_harness.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>
#include <regex>

using namespace std::chrono_literals;
using host::SetupInputs;
using sidecar::SidecarState;

namespace {

// Builds sidecar records from chosen inputs and checks what they hold, on an app with a fake
// backend whose data, state and runtime folders all lie in one temporary home. The launcher passed
// to build_sidecar_state decides what a launch does: one starts the test runtime, the other
// returns an error, and both note the socket and token they were given. The environment has to be
// set before the app is built. Only the local-mode test starts a process, which on_run_event stops
// on Exit once the state has been handed to the app.
class SetupTest : public ::testing::Test {
protected:
    SetupTest() {
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home.path() / "runtime").c_str(), 1);
        auto built = shell::Builder().build(
            config::build_app_context(nullptr),
            testing_support::make_fake_backend(std::make_shared<testing_support::FakeBackendLog>()));
        app = std::move(*built);
        resources = testing_support::make_test_resources(home.path());
    }
    // A test that ends early must not leave its runtime running.
    ~SetupTest() override {
        // Runs before any member is destroyed, so the runtime is stopped while home and app still
        // exist. At the end of the local-mode test the slot has already been emptied by the exit
        // handler, so this is then a second stop.
        if (launched_slot)
            sidecar::stop_sidecar(*launched_slot);
    }

    // The real launch, with the test runtime as the bundled script.
    host::SidecarLauncher real_launcher() {
        // Holds a pointer to the fixture, so the launcher must not be used after the test object
        // is gone.
        return [this](const std::string& socket_path, const std::string& token) {
            launched_with = {socket_path, token};
            auto env = sidecar::launch_environment(*app);
            // Replaces only the resource folder; the other launch settings stay as derived from
            // the app, so the paths checked later come from the production code.
            env.resource_dir = resources;
            return sidecar::launch_sidecar(env, socket_path, token);
        };
    }

    host::SidecarLauncher failing_launcher(std::string error) {
        // The error is captured by copy because the parameter is gone once the launcher has been
        // returned.
        return [this, error](const std::string& socket_path, const std::string& token) {
            // Recorded even though the launch fails, so a test can tell "called and failed" from
            // "not called at all".
            launched_with = {socket_path, token};
            return shell::Result<sidecar::LaunchedSidecar>(shell::make_error(error));
        };
    }

    std::string data_dir() const { return (home.path() / "data" / "io.halvorn.tavrelin").string(); }

    // Declared first, so its path is ready for the constructor body and it is destroyed last,
    // after the app.
    testing_support::TempDir home;
    std::unique_ptr<shell::App> app;
    std::filesystem::path resources;
    // Empty means that no launcher was called.
    std::optional<std::pair<std::string, std::string>> launched_with;
    std::shared_ptr<sidecar::ChildSlot> launched_slot;
};

} // namespace

TEST_F(SetupTest, ExternalModeTakesTheSocketAndTokenAsGivenAndLaunchesNothing) {
    // A socket that is present selects external mode even when it is the empty string. The token
    // is passed through unchanged: an absent one stays absent and an empty one stays empty.
    struct Case {
        SetupInputs inputs;
        std::optional<std::string> token;
    } cases[] = {
        {{"", std::nullopt, "someone"}, std::nullopt},
        {{"/run/x.sock", "", std::nullopt}, ""},
        {{"/run/x.sock", "tok", std::nullopt}, "tok"},
    };
    // One app serves all the cases. If the launcher did run, launched_with would be set and its
    // error would be kept in spawn_error.
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.inputs.socket);
        testing::internal::CaptureStderr();
        auto state = host::build_sidecar_state(*app, c.inputs, failing_launcher("must not run"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(launched_with);
        EXPECT_EQ(state->socket_path, *c.inputs.socket);
        EXPECT_EQ(state->token, c.token);
        EXPECT_FALSE(state->spawned_by_app);
        EXPECT_FALSE(state->spawn_error || state->host_log_path || state->sidecar_log_path);
        EXPECT_FALSE(state->child->child);
        EXPECT_FALSE(state->restart_budget->last_start);
        EXPECT_EQ(state->restart_budget->attempt, 0u);
        EXPECT_TRUE(state->client);
    }
}

TEST_F(SetupTest, LocalModeLaunchesWithThePipeNameAndAFreshToken) {
    // Taken around the launch on the same clock as last_start, so the start time can be bounded
    // without knowing it exactly.
    auto before = std::chrono::system_clock::now();
    // A token without a socket has no effect here: "ignored" could not match the pattern below.
    // The user name becomes part of the socket name, in lower case with hyphens for spaces, so
    // "Build Agent 7" gives "build-agent-7".
    auto state = host::build_sidecar_state(*app, SetupInputs{std::nullopt, "ignored", "Build Agent 7"},
                                           real_launcher());
    auto after = std::chrono::system_clock::now();
    // Must come before the first ASSERT, which returns from the test on failure and leaves the
    // destructor to stop the runtime.
    launched_slot = state->child;
    ASSERT_FALSE(state->spawn_error) << *state->spawn_error;

    EXPECT_EQ(state->socket_path, (home.path() / "runtime" / "tavrelin-app-build-agent-7").string());
    ASSERT_TRUE(state->token);
    // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(std::regex_match(
        *state->token, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    ASSERT_TRUE(launched_with);
    EXPECT_EQ(*launched_with, std::make_pair(state->socket_path, *state->token));
    EXPECT_TRUE(state->spawned_by_app);
    // Two different logs share the name sidecar.log: the host's lies under the state folder, the
    // sidecar's own under the data folder.
    EXPECT_EQ(state->host_log_path,
              (home.path() / "state" / "io.halvorn.tavrelin" / "logs" / "sidecar.log").string());
    EXPECT_EQ(state->sidecar_log_path, data_dir() + "/logs/sidecar.log");
    ASSERT_TRUE(state->restart_budget->last_start);
    EXPECT_GE(*state->restart_budget->last_start, before);
    EXPECT_LE(*state->restart_budget->last_start, after);
    EXPECT_EQ(state->restart_budget->attempt, 0u);

    // Copied now because the slot is empty after Exit, while the /proc check still needs the
    // number.
    auto pid = sidecar::child_pid(*state->child);
    ASSERT_TRUE(pid);
    // The runtime writes its record some time after the launch returns, hence the wait.
    auto record =
        testing_support::wait_for_json_file(std::filesystem::path(data_dir()) / "test-runtime.json", 10s);
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["pid"], *pid);
    EXPECT_EQ((*record)["env"]["TAVRELIN_TOKEN"], *state->token);

    // The exit handler stops what the host launched; other run events leave it alone.
    app->manage(state);
    for (auto kind : {shell::RunEventKind::Ready, shell::RunEventKind::ExitRequested,
                      shell::RunEventKind::WindowCloseRequested, shell::RunEventKind::WindowDestroyed}) {
        host::on_run_event(*app, shell::RunEvent{kind, "main", 0});
        EXPECT_EQ(sidecar::child_pid(*state->child), pid);
    }
    host::on_run_event(*app, shell::RunEvent{shell::RunEventKind::Exit, {}, 0});
    EXPECT_FALSE(state->child->child);
    // An ended process keeps its /proc entry until its parent has waited for it, so this also
    // shows that the child was reaped.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(*pid)));
    host::on_run_event(*app, shell::RunEvent{shell::RunEventKind::Exit, {}, 0}); // nothing left to stop
}

TEST_F(SetupTest, AFailedLaunchIsPrintedOnceAndKeptAndTheTokenStays) {
    testing::internal::CaptureStderr();
    // Without a user name the socket name ends in "default".
    auto state = host::build_sidecar_state(*app, SetupInputs{std::nullopt, std::nullopt, std::nullopt},
                                           failing_launcher("no bundled sidecar at x / y"));
    // The whole captured text is compared, so a second report would fail here.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tavrelin: spawn sidecar failed: no bundled sidecar at x / y\n");
    EXPECT_EQ(state->socket_path, (home.path() / "runtime" / "tavrelin-app-default").string());
    EXPECT_EQ(state->spawn_error, "no bundled sidecar at x / y");
    EXPECT_TRUE(state->token);
    EXPECT_TRUE(state->spawned_by_app);
    EXPECT_FALSE(state->child->child);
    // A failed launch yields no host log path and no start time, yet the sidecar's log path is
    // filled in all the same.
    EXPECT_FALSE(state->host_log_path);
    EXPECT_EQ(state->sidecar_log_path, data_dir() + "/logs/sidecar.log");
    EXPECT_FALSE(state->restart_budget->last_start);
    EXPECT_EQ(state->restart_budget->attempt, 0u);
}

TEST_F(SetupTest, ASocketPathTooLongForAUnixSocketIsALaunchFailure) {
    // The 100 letters plus the 21 of "/tavrelin-app-default" already make 121 bytes, more than the
    // 108 that a Linux socket address holds. The folder is created so that length is the only
    // obstacle.
    auto deep = home.path() / std::string(100, 'r');
    std::filesystem::create_directories(deep);
    // The app was built with the shorter folder, so the test relies on the variable being read
    // when the state is built. The next fixture sets it again.
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    testing::internal::CaptureStderr();
    auto state = host::build_sidecar_state(*app, SetupInputs{}, failing_launcher("must not run"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(launched_with);
    ASSERT_TRUE(state->spawn_error);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(state->spawn_error->rfind("the sidecar socket path is too long for a Unix socket", 0), 0u)
        << *state->spawn_error;
    EXPECT_EQ(err, "tavrelin: spawn sidecar failed: " + *state->spawn_error + "\n");
}

TEST_F(SetupTest, SetupRegistersBothRecordsAndTheExitHandlerIgnoresAnAppWithout) {
    host::on_run_event(*app, shell::RunEvent{shell::RunEventKind::Exit, {}, 0}); // no state yet: nothing
    // Naming a socket puts setup_app in external mode, so no process is launched. The token is
    // removed in case the test run inherited one.
    setenv("TAVRELIN_SOCKET", (home.path() / "external.sock").c_str(), 1);
    unsetenv("TAVRELIN_TOKEN");
    ASSERT_TRUE(host::setup_app(*app));
    unsetenv("TAVRELIN_SOCKET");
    auto state = app->try_state<SidecarState>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->socket_path, (home.path() / "external.sock").string());
    EXPECT_FALSE(state->token);
    EXPECT_TRUE(app->try_state<host::DeepLinkLatch>());
    // The state exists now but its child slot is empty, so Exit has no process to stop.
    host::on_run_event(*app, shell::RunEvent{shell::RunEventKind::Exit, {}, 0});
}

TEST(SetupInputs, ReadsOnlyValidTextFromTheEnvironment) {
    // The byte FF cannot occur in UTF-8, whereas C3 AB below is a valid two-byte letter.
    setenv("TAVRELIN_SOCKET", "bad\xFF", 1);
    setenv("TAVRELIN_TOKEN", "", 1);
    setenv("USERNAME", "Zo\xC3\xAB Test", 1);
    auto inputs = SetupInputs::from_environment();
    EXPECT_FALSE(inputs.socket); // not valid text: local mode
    // A variable set to nothing is read as an empty string, not as absent; only an unset one gives
    // no value, as the last check shows for the user name.
    EXPECT_EQ(inputs.token, "");
    EXPECT_EQ(inputs.username, "Zo\xC3\xAB Test");
    unsetenv("TAVRELIN_SOCKET");
    unsetenv("TAVRELIN_TOKEN");
    unsetenv("USERNAME");
    EXPECT_FALSE(SetupInputs::from_environment().username);
}
