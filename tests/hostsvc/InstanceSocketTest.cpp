// The single-instance socket on real sockets: the first claim listens, a later one hands over its line to
// a listener of another process, a stale socket is replaced, and anything not ours is refused.

#include "platform/instance_socket.h"
#include "shell/plugins/single_instance.h"
#include "support/process_harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

int bound_socket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// A child process that listens on `path` (as `uid` when given) and writes the first line it receives to
// `out`; the parent waits for the socket to listen before it returns.
pid_t listening_child(const fs::path& path, const fs::path& out, std::optional<uid_t> uid = std::nullopt) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = bound_socket(path);
        if (uid && ::setuid(*uid) != 0)
            _exit(2);
        ::listen(fd, 4);
        (void)!::write(ready[1], "r", 1);
        int peer = ::accept(fd, nullptr, nullptr);
        std::string line;
        char c;
        while (::read(peer, &c, 1) == 1 && c != '\n')
            line += c;
        std::ofstream(out) << line;
        _exit(0);
    }
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    return pid;
}

int wait_child(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        ::usleep(25000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    return status;
}

} // namespace

TEST(InstanceSocket, FirstClaimListensWithOwnerOnlyAccessAndReleaseRemovesOnlyItsOwnPath) {
    TempDir dir;
    auto path = dir.path() / "app.instance";
    auto claim = platform::claim_instance(path, "{}");
    ASSERT_TRUE(claim) << claim.error();
    ASSERT_TRUE(claim->listener);
    EXPECT_FALSE(claim->handed_to);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second claim in this same process neither hands over to itself nor replaces the socket.
    auto again = platform::claim_instance(path, "{}");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->listener);
    EXPECT_FALSE(again->handed_to);

    // Another socket put in its place since is left alone.
    fs::remove(path);
    int other = bound_socket(path);
    claim->listener->unlink_path();
    EXPECT_TRUE(fs::exists(path));
    ::close(other);
}

TEST(InstanceSocket, ALaterClaimHandsItsLineToTheRunningInstance) {
    TempDir dir;
    auto path = dir.path() / "app.instance";
    pid_t child = listening_child(path, dir.path() / "received");
    std::string message =
        shell::plugins::second_instance_message({"tavrelin", "tavrelin://skills/install?ref=a b"}, "/w d");
    auto claim = platform::claim_instance(path, message);
    ASSERT_TRUE(claim) << claim.error();
    EXPECT_FALSE(claim->listener);
    EXPECT_EQ(claim->handed_to, child);
    EXPECT_EQ(wait_child(child), 0);
    EXPECT_EQ(read_file(dir.path() / "received"),
              R"({"args":["tavrelin","tavrelin://skills/install?ref=a b"],"cwd":"/w d"})");
}

TEST(InstanceSocket, AStaleSocketIsReplacedAndAnythingElseIsRefused) {
    TempDir dir;
    auto path = dir.path() / "app.instance";
    ::close(bound_socket(path)); // left behind by a copy that ended
    auto claim = platform::claim_instance(path, "{}");
    ASSERT_TRUE(claim) << claim.error();
    EXPECT_TRUE(claim->listener);

    auto file = dir.path() / "file.instance";
    std::ofstream(file) << "not a socket";
    auto refused = platform::claim_instance(file, "{}");
    ASSERT_FALSE(refused);
    EXPECT_EQ(read_file(file), "not a socket");

    auto long_path = dir.path() / std::string(120, 'x');
    auto too_long = platform::claim_instance(long_path, "{}");
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().find("too long for a Unix socket"), std::string::npos) << too_long.error();
}

TEST(InstanceSocket, AListenerOfAnotherUserIsNotHandedAnything) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start a listener as another user";
    TempDir dir;
    auto path = dir.path() / "app.instance";
    pid_t child = listening_child(path, dir.path() / "received", 65534);
    auto claim = platform::claim_instance(path, "{\"args\":[\"secret\"]}");
    ASSERT_FALSE(claim);
    EXPECT_EQ(claim.error(), path.string() + ": the instance socket belongs to another user");
    ::kill(child, SIGKILL);
    wait_child(child);
    EXPECT_FALSE(fs::exists(dir.path() / "received") && !read_file(dir.path() / "received").empty());
}
