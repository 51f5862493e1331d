// The real host with the bundled stand-in runtime on a private X display: a termination signal (logout,
// `kill`, Ctrl+C, a closed terminal) or the display going away (the session ends, the X server quits) ends
// the host through its exit clean-up, so the sidecar it launched is stopped with it and the host exits 0.

#include "support/test_runtime.h"
#include "support/x11_window.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Gone, or dead and waiting only to be reaped by whoever adopted it.
bool stopped(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class TerminationSignalTest : public RealWindowTest, public ::testing::WithParamInterface<int> {};
class DisplayLossTest : public RealWindowTest {};

} // namespace

TEST_P(TerminationSignalTest, EndsTheHostThroughItsExitPathAndStopsTheLaunchedSidecar) {
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");

    auto pid_file = wait_for_json_file(home.path() / "data" / "io.halvorn.tavrelin" / "sidecar.pid", 30s);
    ASSERT_TRUE(pid_file) << "the sidecar wrote no pid file; stderr:\n" << host.stderr_text();
    int sidecar = (*pid_file)["pid"].get<int>();
    ASSERT_FALSE(stopped(sidecar));

    host.signal(GetParam());
    auto status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the host did not exit after " << strsignal(GetParam());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "; stderr:\n"
                                                                 << host.stderr_text();
    EXPECT_TRUE(wait_until([&] { return stopped(sidecar); }, 5s)) << "the sidecar outlived the host";
    if (!stopped(sidecar))
        ::kill(sidecar, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(DisplayLossTest, TheDisplayGoingAwayEndsTheHostAndStopsTheLaunchedSidecar) {
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    auto pid_file = wait_for_json_file(home.path() / "data" / "io.halvorn.tavrelin" / "sidecar.pid", 30s);
    ASSERT_TRUE(pid_file) << "the sidecar wrote no pid file; stderr:\n" << host.stderr_text();
    int sidecar = (*pid_file)["pid"].get<int>();
    ASSERT_FALSE(wait_for_main_window(env, 30s).empty()) << "no window; stderr:\n" << host.stderr_text();

    display.stop();
    auto status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the host outlived its display";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "; stderr:\n"
                                                                 << host.stderr_text();
    EXPECT_TRUE(wait_until([&] { return stopped(sidecar); }, 5s)) << "the sidecar outlived the host";
    if (!stopped(sidecar))
        ::kill(sidecar, SIGKILL);
}
