// Orphan reaping through sidecar.pid, against real processes: our Node serving the same socket is killed,
// anything else is left running, and a malformed pid file changes nothing.

#include "sidecar/reap.h"

#include "sidecar/launch.h"
#include "support/hostile_files.h"
#include "support/process_harness.h"
#include "support/test_runtime.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>

using namespace sidecar;
using namespace std::chrono_literals;
using testing_support::Process;
using testing_support::TempDir;

namespace {

// Used to change only the case of a socket path. The cast to unsigned char is required, since
// toupper is undefined for negative values other than EOF, and plain char may be signed.
std::string upper_case(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Whether `pid` has exec'd `program` yet (right after fork it still runs the test binary).
bool runs(int pid, const std::filesystem::path& program) {
    return testing_support::wait_until(
        [&] {
            // The error codes keep the poll going when the link cannot be read: the attempt counts
            // as not yet instead of throwing. Both sides are made canonical so that a program
            // reached through a symlink still matches.
            std::error_code ec;
            auto image = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
            return !ec && std::filesystem::canonical(image, ec) == std::filesystem::canonical(program);
        },
        5s);
}

class ReapTest : public ::testing::Test {
protected:
    // Unlike a launch, reaping is given a data folder that already exists, because the tests put a
    // pid file in it before the call.
    ReapTest() {
        resources = testing_support::make_test_resources(dir.path());
        node = resources / "node";
        data = dir.path() / "data";
        std::filesystem::create_directories(data);
    }

    // A stand-in orphan: our bundled Node listening on the socket, as a sidecar whose host went away.
    std::unique_ptr<Process> start_orphan() {
        // With -e there is no script file, so the first extra argument is process.argv[1], here
        // the socket path.
        auto orphan = start_node("require('net').createServer().listen(process.argv[1])", socket);
        // The socket's file appears once the server has bound it. Without this wait a test could
        // reap before anything serves the path.
        EXPECT_TRUE(testing_support::wait_until([&] { return std::filesystem::exists(socket); }, 5s));
        return orphan;
    }

    // Our bundled Node running some other program.
    std::unique_ptr<Process> start_node(const std::string& script, const std::string& arg = "") {
        auto process = std::make_unique<Process>(std::vector<std::string>{node.string(), "-e", script, arg},
                                                 std::map<std::string, std::string>{}, dir.path(), "node");
        // Until the exec the process's image is the test binary, and a reap in that moment would
        // judge the wrong program.
        EXPECT_TRUE(runs(process->pid(), node));
        return process;
    }

    // Replaces whatever text was there. The temporary stream is closed when the statement ends, so
    // the reaper never sees a half-written file.
    void write_pid_file(const std::string& text) { std::ofstream(data / "sidecar.pid") << text; }

    // The pid is written as a number and the path without escaping, so the path must hold no quote
    // or backslash. It fits the temporary paths used here.
    std::string pid_file(long long pid, const std::string& socket_path) {
        return R"({"pid": )" + std::to_string(pid) + R"(, "socketPath": ")" + socket_path + R"("})";
    }

    // Must stay above the socket member, whose initializer already uses the folder; members are
    // initialized in the order they are declared.
    TempDir dir;
    std::filesystem::path resources, node, data;
    std::string socket = (dir.path() / "tavrelin-app-default").string();
};

} // namespace

TEST_F(ReapTest, OurNodeServingTheSameSocketIsReaped) {
    // All conditions for a reap hold at once here: the recorded pid runs our Node, and that same
    // process serves the socket the file names. The tests below take away one or more of them.
    auto orphan = start_orphan();
    ASSERT_TRUE(runs(orphan->pid(), node));
    write_pid_file(pid_file(orphan->pid(), socket));
    auto line = reap_orphaned_sidecar(data, socket, node);
    EXPECT_EQ(line, "reaped an orphaned sidecar (pid " + std::to_string(orphan->pid()) +
                        ") that outlived the app that started it \u2014 it was still holding the endpoint");
    EXPECT_TRUE(orphan->wait_for_exit(5s).has_value());
    // The pid file belongs to the sidecar: the host leaves it as it was.
    EXPECT_EQ(testing_support::read_file(data / "sidecar.pid"), pid_file(orphan->pid(), socket));
}

TEST_F(ReapTest, AnUnrelatedProgramUnderTheRecordedPidIsLeftAlone) {
    Process sleeper({"/bin/sleep", "30"}, {}, dir.path(), "sleeper");
    ASSERT_TRUE(runs(sleeper.pid(), "/bin/sleep"));
    // The socket path is the right one, so the program behind the pid is what decides. Nothing
    // listens on the socket in this test, yet a line is expected: the image is judged and reported
    // even then.
    write_pid_file(pid_file(sleeper.pid(), socket));
    // Read from the link and not written as /bin/sleep, because on systems where /bin points into
    // /usr the kernel reports the resolved path, and the line quotes that.
    auto image = std::filesystem::read_symlink("/proc/" + std::to_string(sleeper.pid()) + "/exe");
    auto line = reap_orphaned_sidecar(data, socket, node);
    EXPECT_EQ(line, "stale sidecar.pid names pid " + std::to_string(sleeper.pid()) + ", which is running " +
                        image.string() + " and not our bundled Node (" + node.string() +
                        ") \u2014 left alone; the pid was almost certainly reused");
    EXPECT_TRUE(sleeper.running());
}

TEST_F(ReapTest, OurNodeThatDoesNotServeTheSocketIsLeftAloneWithoutALine) {
    // Another Node program of the user that reused the recorded pid, with nothing listening...
    auto unrelated = start_node("setInterval(() => {}, 1 << 30)");
    write_pid_file(pid_file(unrelated->pid(), socket));
    EXPECT_EQ(reap_orphaned_sidecar(data, socket, node), std::nullopt);
    EXPECT_TRUE(unrelated->running());
    // ...or while another process serves the socket.
    auto server = start_orphan();
    // The socket now answers, but from another pid than the recorded one. A live socket alone is
    // not enough; the recorded process has to be its server.
    EXPECT_EQ(reap_orphaned_sidecar(data, socket, node), std::nullopt);
    EXPECT_TRUE(unrelated->running());
    EXPECT_TRUE(server->running());
}

TEST_F(ReapTest, MalformedOrForeignPidFilesChangeNothing) {
    // A real orphan that a correct file would get killed, so a text accepted by mistake shows as a
    // dead process and not just as an unexpected line.
    auto orphan = start_orphan();
    ASSERT_TRUE(runs(orphan->pid(), node));
    std::string pid = std::to_string(orphan->pid());
    // The cases go from text that is not an object, through pids of the wrong type or range, to a
    // missing, non-string or different socket path. 4294967296 is 2^32, which becomes 0 when cut
    // to 32 bits. The last two wrap a correct object in extra bytes, behind or in front. The
    // upper-case path shows that socket paths are compared with case, unlike the text fallback of
    // same_executable.
    std::string cases[] = {
        "",
        "not json",
        "[" + pid + "]",
        R"({"pid": ")" + pid + R"(", "socketPath": ")" + socket + R"("})",
        R"({"pid": -1, "socketPath": ")" + socket + R"("})",
        R"({"pid": 12.5, "socketPath": ")" + socket + R"("})",
        R"({"pid": 1e3, "socketPath": ")" + socket + R"("})",
        R"({"pid": 4294967296, "socketPath": ")" + socket + R"("})",
        // Fits the file's range but not a pid: wrapped into a negative pid it would name a process group.
        R"({"pid": 4294967295, "socketPath": ")" + socket + R"("})",
        R"({"pid": 0, "socketPath": ")" + socket + R"("})",
        R"({"pid": )" + pid + "}",
        R"({"pid": )" + pid + R"(, "socketPath": 5})",
        pid_file(orphan->pid(), socket + "-other"),
        pid_file(orphan->pid(), upper_case(socket)),
        pid_file(orphan->pid(), socket) + " trailing",
        "\xEF\xBB\xBF" + pid_file(orphan->pid(), socket),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // One orphan serves all cases, and each write replaces the previous text, so the trace
        // names the text that caused a failure.
        write_pid_file(text);
        EXPECT_EQ(reap_orphaned_sidecar(data, socket, node), std::nullopt);
        EXPECT_TRUE(orphan->running());
    }
    std::filesystem::remove(data / "sidecar.pid");
    EXPECT_EQ(reap_orphaned_sidecar(data, socket, node), std::nullopt);
}

TEST_F(ReapTest, APidFileThatIsNotARegularFileGivesNoLine) {
    for (const auto& hostile : testing_support::hostile_files()) {
        SCOPED_TRACE(hostile.name);
        // The previous entry can be of any kind, a folder included, so it is cleared recursively
        // before the next one is made under the same name.
        std::filesystem::remove_all(data / "sidecar.pid");
        hostile.make(data / "sidecar.pid");
        // Starts with a value so that a call that never assigned the result cannot pass for one
        // that returned nothing.
        std::optional<std::string> line = "unset";
        // Some kinds of file, such as a FIFO without a writer, block a plain open. The time limit
        // turns such a hang into a failure.
        ASSERT_TRUE(
            testing_support::returns_within([&] { line = reap_orphaned_sidecar(data, socket, node); }));
        EXPECT_EQ(line, std::nullopt);
    }
    std::filesystem::remove_all(data / "sidecar.pid");
}

TEST_F(ReapTest, APidThatHasEndedGivesNoLine) {
    Process gone({"/bin/true"}, {}, dir.path(), "gone");
    // Waiting first makes sure the recorded pid names a process that has ended, not one about to
    // end.
    ASSERT_TRUE(gone.wait_for_exit(5s).has_value());
    write_pid_file(pid_file(gone.pid(), socket));
    EXPECT_EQ(reap_orphaned_sidecar(data, socket, node), std::nullopt);
}

TEST(SameExecutable, CanonicalPathsOrCaseInsensitiveTextWhenOneDoesNotResolve) {
    TempDir dir;
    auto link = dir.path() / "node-link";
    // A link and its target differ as text but resolve to one file, so the match has to come from
    // the canonical paths.
    std::filesystem::create_symlink(testing_support::find_node(), link);
    EXPECT_TRUE(same_executable(testing_support::find_node(), link));
    EXPECT_FALSE(same_executable("/bin/sh", link));
    // Neither path exists, so the text is compared without regard to case; the next pair differs
    // by a character and not just by case, so it does not match.
    EXPECT_TRUE(same_executable("/no/such/Node", "/no/such/node"));
    EXPECT_FALSE(same_executable("/no/such/node", "/no/such/node2"));
}

TEST(LaunchWithOrphan, TheReapedLineOpensTheNewCapture) {
    TempDir dir;
    auto resources = testing_support::make_test_resources(dir.path());
    auto data = dir.path() / "data";
    auto logs = dir.path() / "logs";
    std::filesystem::create_directories(data);
    std::string socket = (dir.path() / "sock").string();
    Process orphan({(resources / "node").string(), "-e",
                    "require('net').createServer().listen(process.argv[1])", socket},
                   {}, dir.path(), "orphan");
    // No separate check for the exec is needed: the socket can only appear once Node is running
    // the script.
    ASSERT_TRUE(testing_support::wait_until([&] { return std::filesystem::exists(socket); }, 5s));
    std::ofstream(data / "sidecar.pid")
        << R"({"pid":)" << orphan.pid() << R"(,"socketPath":")" << socket << R"("})";

    // The runtime's plan is passed in the host environment, and the null last field means that no
    // hook edits the child's variables.
    LaunchEnvironment env{
        resources,
        data,
        logs,
        "0.1.11",
        {{"PATH", "/usr/bin:/bin"}, {"TAVRELIN_TEST_PLAN", R"([{"out":"child speaks"},{"exit":0}])"}},
        nullptr};
    // The launch does the reaping itself, before it starts the new child, so the socket is
    // released by the old process first.
    auto launched = launch_sidecar(env, socket, "t");
    ASSERT_TRUE(launched) << launched.error();
    ASSERT_TRUE(launched->child.wait());
    // The host's line comes first and ends in a newline, then the child's output follows in the
    // same file. The wait above makes sure that output is complete.
    EXPECT_EQ(testing_support::read_file(logs / "sidecar.log"),
              "host (before starting the sidecar): reaped an orphaned sidecar (pid " +
                  std::to_string(orphan.pid()) +
                  ") that outlived the app that started it \u2014 it was still holding the endpoint\nchild "
                  "speaks\n");
    EXPECT_TRUE(orphan.wait_for_exit(5s).has_value());
}
