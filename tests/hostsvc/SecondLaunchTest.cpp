// A real second launch of the host binary under a private X display: it hands its link to the running
// copy and ends with status 0 without a window; the running copy comes forward and emits the event once.

#include "support/x11_window.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Output without this exact text counts as not viewable, whatever the reason, so a window that is
// gone passes for a hidden one.
bool viewable(const std::string& id, const std::map<std::string, std::string>& env) {
    return run_capture({"/usr/bin/xwininfo", "-id", id}, env).find("Map State: IsViewable") !=
           std::string::npos;
}

// The search restarts one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

class SecondLaunch : public RealWindowTest {};

} // namespace

TEST_F(SecondLaunch, HandsItsLinkToTheRunningCopyWhichComesForwardAndEmitsOnce) {
    keep_sidecar_out(env, home.path());
    // The page asks for the link twice at start and twice after an event. The first answer shows
    // the link arrived, and a null second answer shows that asking took it away. "probe-ready" is
    // logged last, so once it appears the listener is registered and both start answers are
    // already in the log.
    set_page_script(env, home.path(), R"(
const pending = (tag) => hostBridge.invoke('deep_link_pending_install_ref', {})
  .then(r => console.log(tag + '=' + JSON.stringify(r)), e => console.log(tag + '-error=' + e));
hostBridge.listen('deep-link:skills-install', e => {
  console.log('skills-install=' + JSON.stringify(e.payload));
  pending('after-event-1').then(() => pending('after-event-2'));
}).then(() => pending('start-1')).then(() => pending('start-2')).then(() => console.log('probe-ready'));
)");

    Process first({TAVRELIN_BINARY, "tavrelin://skills/install?ref=R1"}, env, home.path(), "first");
    ASSERT_TRUE(first.wait_for_output("probe-ready", 30s, /*from_stderr=*/true))
        << "stdout:\n"
        << first.stdout_text() << "\nstderr:\n"
        << first.stderr_text();
    EXPECT_NE(first.stderr_text().find(R"(start-1="R1")"), std::string::npos) << first.stderr_text();
    EXPECT_NE(first.stderr_text().find("start-2=null"), std::string::npos) << first.stderr_text();
    auto socket = home.path() / "runtime" / "io.halvorn.tavrelin.instance";
    ASSERT_TRUE(std::filesystem::is_socket(socket));
    // The mask drops the file type and any special bits, so exactly 0600 is asked for: no access
    // for group or others.
    EXPECT_EQ(std::filesystem::status(socket).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::vector<std::string> ids;
    // The lambda stores the ids it checks, so a successful wait leaves exactly one and ids[0]
    // exists.
    ASSERT_TRUE(wait_until([&] { return (ids = main_window_ids(env)).size() == 1; }, 10s));
    const std::string id = ids[0];
    hide_window(display.display(), id);
    // The window must be seen to be gone before the second launch, or the later check that it came
    // back could pass on its old state.
    ASSERT_TRUE(wait_until([&] { return !viewable(id, env); }, 5s));

    Process second({TAVRELIN_BINARY, "tavrelin://skills/install?ref=R2"}, env, home.path(), "second");
    auto status = second.wait_for_exit(15s);
    ASSERT_TRUE(status.has_value()) << "the second launch did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_EQ(second.stdout_text() + second.stderr_text(), "");

    // This is the last line the page logs for an event, so the text read below holds the event and
    // both answers.
    ASSERT_TRUE(first.wait_for_output("after-event-2=", 15s, /*from_stderr=*/true)) << first.stderr_text();
    EXPECT_TRUE(wait_until([&] { return viewable(id, env); }, 5s)) << "the window did not come back";
    EXPECT_EQ(focused_window(display.display()), id) << "the window did not take the focus";
    EXPECT_EQ(main_window_ids(env).size(), 1u);
    std::string out = first.stderr_text();
    EXPECT_EQ(count(out, R"(skills-install={"ref":"R2"})"), 1u) << out;
    EXPECT_NE(out.find(R"(after-event-1="R2")"), std::string::npos) << out;
    EXPECT_NE(out.find("after-event-2=null"), std::string::npos) << out;

    // A launch without a link still brings the window forward, and announces nothing.
    hide_window(display.display(), id);
    ASSERT_TRUE(wait_until([&] { return !viewable(id, env); }, 5s));
    Process third({TAVRELIN_BINARY}, env, home.path(), "third");
    status = third.wait_for_exit(15s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(wait_until([&] { return viewable(id, env); }, 5s));
    // The needle stops before the payload, so an event with any content would raise the count
    // above the one that R2 caused.
    EXPECT_EQ(count(first.stderr_text(), "skills-install="), 1u);

    first.signal(SIGTERM);
    EXPECT_TRUE(first.wait_for_exit(10s).has_value());
}
