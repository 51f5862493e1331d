// The test hooks exist only in a test build: the program built for running and packaging ignores
// TAVRELIN_TEST_PAGE_SCRIPT, TAVRELIN_PAGE_CONSOLE and the updater's TAVRELIN_TEST_UPDATER_* variables, so
// no script of anyone's choosing reaches the trusted page, nothing the page logs is printed, and updates
// come only from the configured endpoint with the configured key. The test build's program, beside it,
// obeys them.

#include "desktop/desktop_session.h"
#include "tests/shell/local_http_server.h"

#include <thread>

using namespace desktop_e2e;
using namespace testing_support;

namespace {

struct Build {
    const char* name;
    const char* binary;
    bool hooks;
};

void PrintTo(const Build& build, std::ostream* out) {
    *out << build.name;
}

class TestHooks : public DesktopSession, public ::testing::WithParamInterface<Build> {};

} // namespace

TEST_P(TestHooks, OnlyATestBuildRunsTheTestsPageScriptMirrorsThePageConsoleAndUsesTheTestsReleaseServer) {
    LocalHttpServer releases;
    releases.put("/latest.json", {R"({"version": "0.0.1", "platforms": {}})"});
    env["TAVRELIN_TEST_UPDATER_ENDPOINT"] = releases.url("/latest.json");
    env["TAVRELIN_TEST_UPDATER_PUBKEY"] = "dGVzdA==";
    auto runtime = start_external_runtime();
    start_host("console.log('e2e:hooked=1');\n"
               "hostBridge.invoke('sidecar_rpc', {method: 'test.hooked', params: null});\n",
               GetParam().binary);
    auto asked = [&](const std::string& method) {
        return read_file(requests_log()).find(method + "\n") != std::string::npos;
    };
    // The shell asks the runtime for its state as it starts: by then the page's scripts have run.
    ASSERT_TRUE(wait_until([&] { return asked("events.subscribe"); }, 60s)) << host_output();
    if (GetParam().hooks) {
        EXPECT_TRUE(wait_until([&] { return asked("test.hooked"); }, 30s)) << read_file(requests_log());
        EXPECT_TRUE(host->wait_for_output("e2e:hooked=1", 30s, /*from_stderr=*/true)) << host_output();
        // The shell checks for an update as it starts.
        EXPECT_TRUE(wait_until([&] { return releases.requests_for("/latest.json") > 0; }, 30s))
            << host_output();
        return;
    }
    std::string id = wait_for_main_window(env, 30s);
    ASSERT_FALSE(id.empty());
    // A script put in at document end, and the start-up update check, would have run long before the
    // shell's first runtime call returned.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(asked("test.hooked")) << read_file(requests_log());
    EXPECT_EQ(host->stderr_text().find("CONSOLE"), std::string::npos) << host_output();
    EXPECT_EQ(releases.requests_for("/latest.json"), 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, TestHooks,
                         ::testing::Values(Build{"TestBuild", TAVRELIN_BINARY, true},
                                           Build{"ReleaseBuild", TAVRELIN_BINARY_WITHOUT_HOOKS, false}),
                         [](const auto& info) { return std::string(info.param.name); });
