// The pure rules of the sidecar state (pipe name, token, verbatim prefix, exit texts, log hint) and the
// child slot's operations on real child processes.

#include "platform/runtime_dir.h"
#include "sidecar/sidecar_state.h"
#include "support/process_harness.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

using namespace sidecar;
using namespace std::chrono_literals;

namespace {

// The child writes to this test's own stderr on both streams, so what a script prints appears in
// the test log.
platform::ChildProcess spawn_shell(const std::string& script) {
    auto child = platform::spawn_process(platform::SpawnRequest{"/bin/sh", {"-c", script}, {}, 2, 2});
    EXPECT_TRUE(child) << (child ? "" : child.error());
    return std::move(*child);
}

bool ended(platform::ChildProcess& child) {
    return testing_support::wait_until(
        [&] {
            // Two layers: the outer result says whether the check worked, the inner optional stays
            // empty while the child runs. The check does not reap, so the child can still be asked
            // for its status afterwards.
            auto status = child.try_exit_status();
            return status && status->has_value();
        },
        5s, 10ms);
}

} // namespace

TEST(SidecarPipeName, UserPartFollowsUsername) {
    // The component is the identifier's text after its last dot, then -app-, then the user name in
    // lower case with other characters turned into dashes. An unset name becomes default, while an
    // empty one stays empty. Dashes are counted by character, not by byte: in the Zo case the
    // two-byte letter and the space give one dash each, hence zo--test.
    struct Case {
        std::optional<std::string> username;
        std::string component;
    } cases[] = {
        {std::nullopt, "tavrelin-app-default"},
        {"", "tavrelin-app-"},
        {"Build Agent 7", "tavrelin-app-build-agent-7"},
        {"svc.ops", "tavrelin-app-svc-ops"},
        {"J\xC3\xB6hn Doe", "tavrelin-app-j-hn-doe"},
        {"Zo\xC3\xAB Test", "tavrelin-app-zo--test"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "tavrelin-app---"}, // two CJK letters, three bytes each
        {"\xF0\x9F\x98\x80x", "tavrelin-app--x"},        // one four-byte character
        {"Under_Score-ok", "tavrelin-app-under_score-ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username.value_or("<unset>"));
        EXPECT_EQ(sidecar_pipe_component("io.halvorn.tavrelin", c.username), c.component);
    }
    // Without a dot the whole identifier is used.
    EXPECT_EQ(sidecar_pipe_component("nodots", std::nullopt), "nodots-app-default");
    EXPECT_EQ(sidecar_pipe_name("io.halvorn.tavrelin", "Ann", "/run/user/1000"),
              "/run/user/1000/tavrelin-app-ann");
}

// Lower case is not the work of this function: AbC_-9 passes unchanged, so the lowering seen in
// the test above happens outside it. Runs are not merged either, as the two dots give two dashes.
TEST(SidecarPipeName, SanitizeKeepsCaseAndMapsEachCharacterToOne) {
    EXPECT_EQ(sanitize_pipe_component("AbC_-9"), "AbC_-9");
    EXPECT_EQ(sanitize_pipe_component("a/b\\c..d"), "a-b-c--d");
}

TEST(TransportToken, IsAVersion4UuidInLowerCase) {
    std::array<std::uint8_t, 16> ones;
    // All ones and all zeros show which bits are forced. Byte 6 goes from FF to 4F and from 00 to
    // 40, byte 8 from FF to BF and from 00 to 80; the other bytes pass through.
    ones.fill(0xFF);
    EXPECT_EQ(format_uuid_v4(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
    EXPECT_EQ(format_uuid_v4({}), "00000000-0000-4000-8000-000000000000");

    auto first = new_transport_token();
    auto second = new_transport_token();
    ASSERT_TRUE(first && second);
    // The fourth group may begin only with 8, 9, a or b, because the top two bits of that digit
    // are fixed to 10 and the lower two are free.
    std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(std::regex_match(*first, shape)) << *first;
    EXPECT_NE(*first, *second);
}

TEST(StripVerbatimPrefix, OnlyTheDriveFormLosesItsPrefix) {
    // The prefix goes only when a letter and a colon follow it, so C without a colon and the UNC
    // form keep theirs. The last case has the drive form but ends in a byte that is not valid
    // UTF-8, and it comes back whole.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\\\\?\\C:\\Users", "C:\\Users"},
        {"\\\\?\\C:", "C:"},
        {"\\\\?\\C", "\\\\?\\C"},
        {"\\\\?\\UNC\\server\\share", "\\\\?\\UNC\\server\\share"},
        {"/home/user/.local/share", "/home/user/.local/share"},
        {"\\\\?\\C:\xFF", "\\\\?\\C:\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The cast picks the text overload; a std::string converts to both a string_view and a
        // path, so passing it directly would be ambiguous.
        EXPECT_EQ(strip_verbatim_prefix(std::string_view(c.in)), c.out);
    }
    EXPECT_EQ(strip_verbatim_prefix(std::filesystem::path("/data/x")), std::filesystem::path("/data/x"));
}

TEST(ExitStatusText, CodesAndSignals) {
    EXPECT_EQ(exit_code_text(0), "exit code: 0");
    EXPECT_EQ(exit_code_text(1), "exit code: 1");
    // The largest code still written in decimal. From 0x80000000 on, where the top bit is set, the
    // text switches to hexadecimal in lower case.
    EXPECT_EQ(exit_code_text(0x7FFFFFFF), "exit code: 2147483647");
    EXPECT_EQ(exit_code_text(0x80000000u), "exit code: 0x80000000");
    EXPECT_EQ(exit_code_text(0xC0000005u), "exit code: 0xc0000005");
    EXPECT_EQ(exit_status_text({platform::ExitStatus::Kind::Exited, 3}), "exit code: 3");
    EXPECT_EQ(exit_status_text({platform::ExitStatus::Kind::Signaled, 9}), "signal: 9 (SIGKILL)");
    EXPECT_EQ(exit_status_text({platform::ExitStatus::Kind::Signaled, 11}), "signal: 11 (SIGSEGV)");
}

TEST(SidecarLogHint, FormsByWhichPathsAreKnown) {
    // One known path gives the short form whichever it is. Two equal paths also count as one, so
    // the same file is not listed twice; only two different paths get the long form that tells
    // them apart.
    struct Case {
        std::optional<std::string> host, own;
        std::string hint;
    } cases[] = {
        {std::nullopt, std::nullopt, ""},
        {"/l/sidecar.log", std::nullopt, " See the sidecar log at /l/sidecar.log."},
        {std::nullopt, "/d/logs/sidecar.log", " See the sidecar log at /d/logs/sidecar.log."},
        {"/same.log", "/same.log", " See the sidecar log at /same.log."},
        {"/l/sidecar.log", "/d/logs/sidecar.log",
         " Logs: /l/sidecar.log (what the process printed) and /d/logs/sidecar.log (the sidecar's own)."},
    };
    for (const auto& c : cases) {
        SidecarState state;
        state.host_log_path = c.host;
        state.sidecar_log_path = c.own;
        EXPECT_EQ(sidecar_log_hint(state), c.hint);
    }
}

TEST(ChildSlot, StopKillsWaitsAndEmptiesTheSlotOnce) {
    auto slot = std::make_shared<ChildSlot>();
    slot->child = spawn_shell("sleep 30");
    // Kept in a local because the slot is empty after the stop and can no longer tell the pid.
    int pid = slot->child->pid();
    ASSERT_EQ(child_pid(*slot), pid);
    // The script would sleep for 30 seconds, so the stop has to kill before it waits; a wait alone
    // would hold the test for that long.
    stop_sidecar(*slot);
    EXPECT_FALSE(slot->child.has_value());
    EXPECT_FALSE(child_pid(*slot).has_value());
    // Reaped: the pid no longer names anything of ours.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
    stop_sidecar(*slot); // a second stop has nothing to do
    EXPECT_FALSE(slot->child.has_value());
}

TEST(ChildSlot, ExitStatusOfAChildThatEndedByItselfLeavesItInTheSlot) {
    SidecarState state;
    // The state holds a shared pointer to the slot, and the pointer must be set before the status
    // is asked for. An empty slot is a normal condition and gives no status.
    state.child = std::make_shared<ChildSlot>();
    EXPECT_FALSE(child_exit_status(state).has_value()); // empty slot

    state.child->child = spawn_shell("sleep 30");
    EXPECT_FALSE(child_exit_status(state).has_value()); // still running
    stop_sidecar(*state.child);
    EXPECT_FALSE(child_exit_status(state).has_value()); // stopped by us: nothing left to report

    state.child->child = spawn_shell("exit 7");
    // Needed before the next check: a shell that has not yet exited would report no status, the
    // same answer as for a running child.
    ASSERT_TRUE(ended(*state.child->child));
    EXPECT_EQ(child_exit_status(state), "exit code: 7");
    // Asked twice on purpose. Reading the status neither reaps the child nor clears the slot, so
    // the answer stays the same until a stop.
    EXPECT_EQ(child_exit_status(state), "exit code: 7");
    EXPECT_TRUE(state.child->child.has_value());

    // Here $$ is the pid of the shell itself, so the child dies of the signal. Had it killed only
    // a command it ran, the shell would have exited with a code instead.
    state.child->child = spawn_shell("kill -TERM $$");
    ASSERT_TRUE(ended(*state.child->child));
    EXPECT_EQ(child_exit_status(state), "signal: 15 (SIGTERM)");
    // Also right for a child that has already ended: the stop's wait collects it, so no zombie
    // stays behind.
    stop_sidecar(*state.child);
}

TEST(RuntimeDir, PrivateFolderIsCreatedClosedAndRefusedWhenNotAFolderOfOurs) {
    testing_support::TempDir tmp;
    auto dir = platform::private_runtime_dir(tmp.path());
    ASSERT_TRUE(dir) << dir.error();
    struct stat info {};
    // Uses lstat so that the mode is that of the entry itself and not of something a link points
    // to.
    ASSERT_EQ(lstat(dir->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(platform::private_runtime_dir(tmp.path())); // already there: fine

    testing_support::TempDir other;
    std::filesystem::create_directory(other.path() / "elsewhere");
    // Takes the name the function would use for this user, for example tavrelin-1000 for uid 1000.
    // The target is a real folder that we own, so only the link itself can be the reason for the
    // refusal.
    std::filesystem::create_directory_symlink(other.path() / "elsewhere",
                                              other.path() / ("tavrelin-" + std::to_string(getuid())));
    auto refused = platform::private_runtime_dir(other.path());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("symlink"), std::string::npos) << refused.error();
}
