// The real host binary in a real window on a private X display, with the bundled stand-in runtime beside
// it: a launched sidecar sees its environment and ends with the window; one started by hand outlives it; a
// failed launch leaves the window up with one line on stderr.

#include "support/test_runtime.h"
#include "support/x11_window.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Starts the built host as a separate process and judges it from outside, by its window, its
// stderr, its exit status, the files written under the temporary home and the process table. Each
// test sets up the environment, starts the host and finally closes the window through one shared
// helper, which also demands exit status 0. Facts about a launched sidecar have to be gathered
// before that close, because the process is expected to be gone afterwards.
std::map<std::string, std::string> process_environment(int pid) {
    // Linux shows here the environment the process was started with, which is what the host passed
    // to it.
    std::string raw = read_file("/proc/" + std::to_string(pid) + "/environ");
    std::map<std::string, std::string> env;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\0', start);
        // Entries end with a zero byte; a last one without it runs to the end of the text.
        if (end == std::string::npos)
            end = raw.size();
        std::string entry = raw.substr(start, end - start);
        // Splits at the first equals sign, so "A=b=c" gives A the value "b=c". An entry without
        // one is skipped.
        if (auto equals = entry.find('='); equals != std::string::npos)
            env[entry.substr(0, equals)] = entry.substr(equals + 1);
        start = end + 1;
    }
    return env;
}

// Signal 0 delivers nothing and only checks that the process can be signalled. An ended process
// that its parent has not yet waited for still counts as alive.
bool alive(int pid) {
    return ::kill(pid, 0) == 0;
}

std::filesystem::path bundled(const char* relative) {
    return std::filesystem::path(TAVRELIN_BUILD_DIR) / "resources" / relative;
}

// Waits for the main window, asks it to close as a window manager would, and waits for the host to end.
void close_window_and_wait(Process& host, const Env& env) {
    std::string id = wait_for_main_window(env, 30s);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its own checks.
    ASSERT_FALSE(id.empty()) << "no window; stderr:\n" << host.stderr_text();
    ASSERT_TRUE(request_window_close(env.at("DISPLAY"), id));
    auto status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the host did not exit after its window closed";
    // The exit code means something only after a normal exit, so death by a signal fails the first
    // half.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

class SidecarWindowTest : public RealWindowTest {};

} // namespace

TEST_F(SidecarWindowTest, LaunchedSidecarGetsItsEnvironmentAndIsGoneAfterTheWindowCloses) {
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    auto data = home.path() / "data" / "io.halvorn.tavrelin";
    // The sidecar writes this file itself, so its arrival shows that the script really ran.
    auto pid_file = wait_for_json_file(data / "sidecar.pid", 30s);
    ASSERT_TRUE(pid_file) << "the sidecar wrote no pid file; stderr:\n" << host.stderr_text();
    int pid = (*pid_file)["pid"].get<int>();
    // Without this check, finding the process gone at the end would prove nothing.
    ASSERT_TRUE(alive(pid));

    auto child_env = process_environment(pid);
    std::string socket = (home.path() / "runtime" / "tavrelin-app-default").string();
    EXPECT_EQ(child_env["TAVRELIN_SOCKET"], socket);
    EXPECT_EQ((*pid_file)["socketPath"], socket);
    EXPECT_TRUE(
        std::regex_match(child_env["TAVRELIN_TOKEN"],
                         std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(child_env["TAVRELIN_DATA_DIR"], data.string());
    EXPECT_EQ(child_env["TAVRELIN_APP_VERSION"], "0.1.11");
    EXPECT_EQ(child_env["TAVRELIN_DEBUG_JUDGMENT"], "1");
    // Asked with contains because indexing the map would add an empty entry for a missing name.
    EXPECT_FALSE(child_env.contains("TAVRELIN_INSECURE_PAPER_AUTOUNLOCK"));
    EXPECT_TRUE(
        std::filesystem::exists(home.path() / "state" / "io.halvorn.tavrelin" / "logs" / "sidecar.log"));

    close_window_and_wait(host, env);
    // Checked without a wait, so the host must have ended the sidecar before its own exit.
    EXPECT_FALSE(alive(pid)) << "the sidecar outlived the window";
    EXPECT_EQ(host.stderr_text().find("spawn sidecar failed"), std::string::npos) << host.stderr_text();
}

TEST_F(SidecarWindowTest, SidecarStartedByHandKeepsRunningAfterTheWindowCloses) {
    auto socket = home.path() / "runtime" / "by-hand.sock";
    // The data folder differs from the host's, so a pid file in the host's folder could come only
    // from a sidecar the host launched.
    std::map<std::string, std::string> standin_env{{"PATH", env["PATH"]},
                                                   {"TAVRELIN_SOCKET", socket.string()},
                                                   {"TAVRELIN_DATA_DIR", (home.path() / "by-hand").string()}};
    Process standin({bundled("node").string(), bundled("sidecar/src/sidecar.mjs").string()}, standin_env,
                    home.path(), "standin");
    // The socket must exist before the host starts, as the host is only told its path.
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(socket); }, 20s)) << standin.stderr_text();

    // Naming the socket is what keeps the host from launching a sidecar of its own.
    env["TAVRELIN_SOCKET"] = socket.string();
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    close_window_and_wait(host, env);
    EXPECT_TRUE(standin.running()) << "the host stopped a sidecar it did not start";
    EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "io.halvorn.tavrelin" / "sidecar.pid"));
    EXPECT_EQ(host.stderr_text().find("spawn sidecar failed"), std::string::npos) << host.stderr_text();
}

TEST_F(SidecarWindowTest, AFailedLaunchLeavesTheWindowUpAndOneLineOnStderr) {
    // The log folder cannot be made under a plain file, so the launch fails after the resources were found.
    auto blocker = home.path() / "not-a-folder";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // host starts.
    std::ofstream(blocker) << "x";
    env["XDG_STATE_HOME"] = (blocker / "state").string();
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_FALSE(wait_for_main_window(env, 30s).empty()) << host.stderr_text();
    // Making a folder below a plain file fails with ENOTDIR, which is error 20 on Linux.
    std::string expected =
        "tavrelin: spawn sidecar failed: " + (blocker / "state" / "io.halvorn.tavrelin" / "logs").string() +
        ": Not a directory (os error 20)\n";
    // The window and the message may come in either order, so the text is waited for.
    ASSERT_TRUE(host.wait_for_output(expected, 10s, /*from_stderr=*/true)) << host.stderr_text();
    std::string err = host.stderr_text();
    // Searches on from just after the expected line, so only a second report would be found.
    EXPECT_EQ(err.find("spawn sidecar failed", err.find(expected) + expected.size()), std::string::npos)
        << err;
    EXPECT_TRUE(host.running());
    // The failed launch must not spoil the exit: the helper still expects status 0.
    close_window_and_wait(host, env);
}
