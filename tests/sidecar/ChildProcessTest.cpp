// The process layer on real processes: what a spawned child inherits, exit checks that do not reap, and
// foreign processes held through pidfds.

#include "platform/process.h"
#include "support/process_harness.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::wait_until;

namespace {

struct Spawned {
    platform::ChildProcess child;
    std::filesystem::path out;
};

// Runs a shell script with stdout and stderr in one file of `dir`.
Spawned spawn_script(const TempDir& dir, const std::string& script,
                     std::map<std::string, std::string> env = {}) {
    auto out = dir.path() / "out.txt";
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    auto child =
        platform::spawn_process(platform::SpawnRequest{"/bin/sh", {"-c", script}, std::move(env), fd, fd});
    close(fd);
    EXPECT_TRUE(child) << (child ? "" : child.error());
    return Spawned{std::move(*child), out};
}

} // namespace

TEST(SpawnProcess, ChildGetsNullStdinItsOwnSessionTheGivenEnvironmentAndNoStrayDescriptors) {
    TempDir dir;
    // A descriptor without close-on-exec, as a library of ours might leave one.
    int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    auto spawned = spawn_script(dir,
                                "read line; echo \"read=$? line=$line\"; "
                                "echo \"sid=$(cut -d' ' -f6 /proc/$$/stat) pid=$$\"; "
                                "echo \"only=$ONLY home=${HOME:-none}\"; "
                                "ls /proc/$$/fd | tr '\\n' ' '",
                                {{"ONLY", "this"}, {"PATH", "/usr/bin:/bin"}});
    close(leaked);
    auto status = spawned.child.wait();
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ(*status, (platform::ExitStatus{platform::ExitStatus::Kind::Exited, 0}));
    std::string out = read_file(spawned.out);
    EXPECT_NE(out.find("read=1 line=\n"), std::string::npos) << out;
    int pid = spawned.child.pid();
    EXPECT_NE(out.find("sid=" + std::to_string(pid) + " pid=" + std::to_string(pid)), std::string::npos)
        << out;
    EXPECT_NE(out.find("only=this home=none"), std::string::npos) << out;
    // 0, 1, 2 and the descriptor ls itself opens; nothing of ours.
    EXPECT_EQ(out.find(" " + std::to_string(leaked) + " "), std::string::npos) << out;
}

TEST(SpawnProcess, OutputOnDescriptorZeroStillReachesTheFile) {
    // A host started with stdin closed gets descriptor 0 for the capture file it opens first.
    TempDir dir;
    auto out = dir.path() / "out.txt";
    int saved_stdin = dup(0);
    ASSERT_GE(saved_stdin, 0);
    close(0);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    auto child = platform::spawn_process(
        platform::SpawnRequest{"/bin/sh", {"-c", "echo to-stdout; echo to-stderr >&2; cat"}, {}, fd, err});
    close(err);
    dup2(saved_stdin, 0);
    close(saved_stdin);
    ASSERT_EQ(fd, 0);
    ASSERT_TRUE(child) << child.error();
    ASSERT_TRUE(child->wait());
    EXPECT_EQ(read_file(out), "to-stdout\nto-stderr\n");
}

TEST(SpawnProcess, AMissingProgramIsAnOsError) {
    auto child = platform::spawn_process(platform::SpawnRequest{"/nonexistent/program", {}, {}, 2, 2});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), "No such file or directory (os error 2)");
}

TEST(ChildProcess, ExitCheckDoesNotReapUntilWait) {
    TempDir dir;
    auto spawned = spawn_script(dir, "exit 4");
    auto& child = spawned.child;
    ASSERT_TRUE(
        wait_until([&] { return child.try_exit_status().value_or(std::nullopt).has_value(); }, 5s, 10ms));
    // Still a zombie of ours: the pid cannot have gone to another process.
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(child.pid())));
    EXPECT_EQ(**child.try_exit_status(), (platform::ExitStatus{platform::ExitStatus::Kind::Exited, 4}));
    auto reaped = child.wait();
    ASSERT_TRUE(reaped);
    EXPECT_EQ(reaped->code, 4);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(child.pid())));
    EXPECT_EQ(**child.try_exit_status(), (platform::ExitStatus{platform::ExitStatus::Kind::Exited, 4}));
    EXPECT_FALSE(child.kill()); // nothing to signal once reaped
}

TEST(ChildProcess, KillEndsARunningChildWithSigkill) {
    TempDir dir;
    auto spawned = spawn_script(dir, "sleep 30");
    EXPECT_FALSE(spawned.child.try_exit_status().value().has_value());
    EXPECT_FALSE(spawned.child.kill());
    auto status = spawned.child.wait();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (platform::ExitStatus{platform::ExitStatus::Kind::Signaled, 9}));
}

TEST(ProcessHandle, RefusesPidsOutsideThePositiveIntRange) {
    for (long long pid : {0LL, -1LL, static_cast<long long>(INT_MAX) + 1, 4294967295LL}) {
        SCOPED_TRACE(pid);
        EXPECT_FALSE(platform::ProcessHandle::open(pid));
    }
}

TEST(ProcessHandle, ReadsTheImageTerminatesAndSeesTheEnd) {
    TempDir dir;
    testing_support::Process sleeper({"/bin/sleep", "30"}, {}, dir.path(), "sleeper");
    // Right after the fork the child still runs this test binary.
    ASSERT_TRUE(wait_until(
        [&] {
            std::error_code ec;
            return std::filesystem::read_symlink("/proc/" + std::to_string(sleeper.pid()) + "/exe", ec)
                       .filename() == "sleep";
        },
        5s));
    auto handle = platform::ProcessHandle::open(sleeper.pid());
    ASSERT_TRUE(handle) << handle.error();
    auto image = handle->image_path();
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(std::filesystem::canonical(*image), std::filesystem::canonical("/bin/sleep"));
    EXPECT_FALSE(handle->wait_for_exit(50ms));
    EXPECT_FALSE(handle->terminate());
    EXPECT_TRUE(handle->wait_for_exit(5s));
    EXPECT_TRUE(sleeper.wait_for_exit(5s).has_value());
    // An ended process has no image to report.
    EXPECT_FALSE(handle->image_path());
}
