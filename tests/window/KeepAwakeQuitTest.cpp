// The real host on a private X display with keep-awake turned on from the page, against a logind of the
// test's own: closing the window or a termination signal ends the host with status 0, its hold released.

#include "support/fake_logind.h"
#include "support/x11_window.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

enum class Quit { CloseWindow, Terminate };

class KeepAwakeQuit : public RealWindowTest, public ::testing::WithParamInterface<Quit> {};

} // namespace

TEST_P(KeepAwakeQuit, ExitsCleanlyWithKeepAwakeOn) {
    FakeLogind logind;
    ASSERT_TRUE(logind.ok()) << "the private bus with its logind did not come up";
    env["DBUS_SYSTEM_BUS_ADDRESS"] = logind.address();
    keep_sidecar_out(env, home.path());
    // The shell sends its stored preference (off) once it has mounted; the probe turns it on after that.
    set_page_script(env, home.path(), R"(
(async () => {
  while (!document.querySelector('#root > *')) await new Promise((resolve) => setTimeout(resolve, 100));
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await hostBridge.invoke('set_keep_awake', {enabled: true});
  console.log('probe-awake=on');
})().catch((e) => console.log('probe-awake=' + e));
)");

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-awake=on", 30s, /*from_stderr=*/true)) << host.stderr_text();
    EXPECT_EQ(logind.inhibits_taken(), 1);
    EXPECT_EQ(logind.holds_open(), 1) << host.stderr_text();

    if (GetParam() == Quit::CloseWindow) {
        std::string id = wait_for_main_window(env, 10s);
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(request_window_close(env.at("DISPLAY"), id));
    } else {
        host.signal(SIGTERM);
    }
    auto status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "the host did not exit";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                 << host.stderr_text();
    EXPECT_EQ(logind.holds_open(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, KeepAwakeQuit, ::testing::Values(Quit::CloseWindow, Quit::Terminate),
                         [](const auto& info) {
                             return info.param == Quit::CloseWindow ? "CloseWindow" : "Terminate";
                         });
