// The real host opened by a link of its own scheme and restarted from the page, as after an update: the new
// start repeats the other arguments but not the link, so the link is not opened a second time.

#include "support/x11_window.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> command_line(int pid) {
    std::string raw = read_file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (std::size_t start = 0; start < raw.size();) {
        auto end = raw.find('\0', start);
        args.push_back(raw.substr(start, end - start));
        start = end == std::string::npos ? raw.size() : end + 1;
    }
    return args;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class RestartArguments : public RealWindowTest {};

} // namespace

TEST_F(RestartArguments, ARestartLeavesOutTheLinkThatOpenedTheApp) {
    keep_sidecar_out(env, home.path());
    // Each document reports the links it was opened with; the first start asks for a restart.
    set_page_script(env, home.path(), R"(
(async () => {
  const links = await hostBridge.invoke('plugin:deep-link|get_current', {});
  console.log('probe-links=' + JSON.stringify(links));
  if (links) await hostBridge.invoke('plugin:process|restart', {});
})().catch((e) => console.log('probe-error=' + e));
)");
    const std::string link = "tavrelin://skills/install?ref=abc";
    Process host({TAVRELIN_BINARY, link, "--kept"}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-links=[\"" + link + "\"]", 30s, /*from_stderr=*/true))
        << host.stderr_text();
    // The relaunched program writes to the same output.
    ASSERT_TRUE(wait_until([&] { return count(host.stderr_text(), "probe-links=") >= 2; }, 60s))
        << host.stderr_text();
    EXPECT_NE(host.stderr_text().find("probe-links=null"), std::string::npos) << host.stderr_text();
    EXPECT_EQ(command_line(host.pid()), (std::vector<std::string>{TAVRELIN_BINARY, "--kept"}));
    EXPECT_EQ(host.stderr_text().find("probe-error="), std::string::npos) << host.stderr_text();

    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(20s).has_value());
}
