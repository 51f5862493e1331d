// launch_sidecar with the scriptable test runtime as the bundled script: the child's arguments and
// environment, the capture file and its rotation, and every launch error.

#include "sidecar/launch.h"

#include "host/host_env.h"
#include "sidecar/sidecar_state.h"
#include "support/process_harness.h"
#include "support/test_runtime.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sidecar;
using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::TempDir;

namespace {

// Kills a launched child when a failed assertion leaves the test early.
struct KillOnExit {
    // Holds a reference, so it has to be declared after the result it watches; locals are
    // destroyed in reverse order, and the guard then runs while the result is still there.
    shell::Result<LaunchedSidecar>& launched;
    ~KillOnExit() {
        // A failed launch holds an error and no child, so there is nothing to end. Kill comes
        // before wait because a wait on a runtime that is still running would block until it ended
        // by itself.
        if (launched) {
            (void)launched->child.kill();
            (void)launched->child.wait();
        }
    }
};

// Gives each test its own folder tree. The data and log paths are only computed here, not created,
// so a test that finds them on disk is seeing what the launch made.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() {
        resources = testing_support::make_test_resources(dir.path());
        data = dir.path() / "data" / "io.halvorn.tavrelin";
        logs = dir.path() / "state" / "io.halvorn.tavrelin" / "logs";
        socket = (dir.path() / "tavrelin-app-default").string();
    }

    LaunchEnvironment environment(std::map<std::string, std::string> host_env = {}) {
        // Replaces a PATH passed in by the test, so the child's search path does not depend on the
        // caller.
        host_env["PATH"] = "/usr/bin:/bin";
        auto env_file = data / "host-env.json";
        // Filled by position: resource folder, data folder, log folder, app version, host
        // environment, then the hook that edits the child's variables. Reordering the fields of
        // the same type would still compile and would swap the folders.
        return LaunchEnvironment{
            resources,
            data,
            logs,
            "0.1.11",
            std::move(host_env),
            [env_file](std::map<std::string, std::string>& env) {
                // The file is loaded inside the hook, so its content counts when the launch runs
                // the hook and not when this environment is built. The path is captured by value
                // because the hook outlives this function.
                host::apply_host_env(host::load_host_env_file(env_file), env);
            },
        };
    }

    // Launches a runtime that follows `plan` and waits for it to end.
    shell::Result<LaunchedSidecar> run_plan(const std::string& plan) {
        // The plan travels to the test runtime as a variable in the host environment, which
        // reaches the child like any other entry.
        auto env = environment({{"TAVRELIN_TEST_PLAN", plan}});
        auto launched = launch_sidecar(env, socket, "tok");
        if (launched) {
            auto status = launched->child.wait();
            // Has to be EXPECT: ASSERT returns without a value, which does not compile in a
            // function that returns a result.
            EXPECT_TRUE(status);
        }
        // A launched child has already been waited for here, so callers need no KillOnExit and can
        // read the capture file at once.
        return launched;
    }

    TempDir dir;
    std::filesystem::path resources, data, logs;
    std::string socket;
};

} // namespace

TEST_F(LaunchTest, ChildRunsTheScriptWithTheSocketTokenDataFolderVersionAndFlags) {
    // The flag is set to 1 on the host side on purpose: its absence in the child further down then
    // shows that the launch took it out, not that it was never there.
    auto launched = launch_sidecar(environment({{"TAVRELIN_INSECURE_PAPER_AUTOUNLOCK", "1"}, {"KEEP", "me"}}),
                                   socket, "token-1");
    KillOnExit guard{launched};
    ASSERT_TRUE(launched) << launched.error();
    // The child is not waited for, so its record is polled for. The guard above ends the child on
    // each way out of the test.
    auto record = testing_support::wait_for_json_file(data / "test-runtime.json", 10s);
    ASSERT_TRUE(record);
    const auto& env = (*record)["env"];
    EXPECT_EQ((*record)["argv"][1], (resources / "sidecar" / "src" / "sidecar.mjs").string());
    EXPECT_EQ((*record)["argv"].size(), 2u);
    // Equal pids show that the runtime is the spawned process itself, with no shell or wrapper in
    // between.
    EXPECT_EQ((*record)["pid"], launched->child.pid());
    EXPECT_EQ(env["TAVRELIN_SOCKET"], socket);
    EXPECT_EQ(env["TAVRELIN_TOKEN"], "token-1");
    EXPECT_EQ(env["TAVRELIN_DATA_DIR"], data.string());
    EXPECT_EQ(env["TAVRELIN_APP_VERSION"], "0.1.11");
    EXPECT_EQ(env["KEEP"], "me");
    // No host-environment file: the defaults, whatever the host's own environment holds.
    EXPECT_EQ(env["TAVRELIN_DEBUG_JUDGMENT"], "1");
    EXPECT_FALSE(env.contains("TAVRELIN_INSECURE_PAPER_AUTOUNLOCK"));
    EXPECT_EQ(launched->host_log_path, (logs / "sidecar.log").string());
}

TEST_F(LaunchTest, HostEnvironmentFileIsReadAtEachLaunch) {
    std::filesystem::create_directories(data);
    // Both values are the reverse of the defaults seen in the test above. The temporary stream
    // closes at the end of the statement, so the file is complete before the launch reads it.
    std::ofstream(data / "host-env.json") << R"({"debugJudgment": false, "insecurePaperAutounlock": true})";
    auto launched = launch_sidecar(
        environment({{"TAVRELIN_DEBUG_JUDGMENT", "1"}, {"TAVRELIN_TEST_PLAN", R"([{"exit":0}])"}}), socket,
        "t");
    ASSERT_TRUE(launched) << launched.error();
    (void)launched->child.wait();
    auto record = testing_support::wait_for_json_file(data / "test-runtime.json", 10s);
    ASSERT_TRUE(record);
    // The host environment had this flag as 1, so false in the file removes the variable rather
    // than leaving it or setting it to 0.
    EXPECT_FALSE((*record)["env"].contains("TAVRELIN_DEBUG_JUDGMENT"));
    EXPECT_EQ((*record)["env"]["TAVRELIN_INSECURE_PAPER_AUTOUNLOCK"], "1");
}

TEST_F(LaunchTest, CaptureKeepsStdoutAndStderrInOrderAndRotatesOverThreeLaunches) {
    // The lines alternate between the two streams, so capturing each stream separately and joining
    // them afterwards would show up as a changed order.
    ASSERT_TRUE(run_plan(R"([{"out":"one a"},{"err":"one b"},{"out":"one c"},{"err":"one d"},{"exit":0}])"));
    EXPECT_EQ(read_file(logs / "sidecar.log"), "one a\none b\none c\none d\n");
    EXPECT_FALSE(std::filesystem::exists(logs / "sidecar.log.prev"));

    // A non-zero exit code makes no difference to the rotation: this capture is kept for the next
    // launch just like that of a clean exit.
    ASSERT_TRUE(run_plan(R"([{"err":"two"},{"exit":1}])"));
    EXPECT_EQ(read_file(logs / "sidecar.log"), "two\n");
    EXPECT_EQ(read_file(logs / "sidecar.log.prev"), "one a\none b\none c\none d\n");

    ASSERT_TRUE(run_plan(R"([{"out":"three"},{"exit":0}])"));
    EXPECT_EQ(read_file(logs / "sidecar.log"), "three\n");
    // Only one earlier capture is kept: after the third launch the lines of the first are in
    // neither file.
    EXPECT_EQ(read_file(logs / "sidecar.log.prev"), "two\n");
}

// The runtime keeps its keystore in the data folder: what the launch creates is ours alone, whatever the
// umask lets through.
TEST_F(LaunchTest, CreatesItsFoldersAndTheCaptureForUsAlone) {
    auto mode = [](const std::filesystem::path& path) {
        // Zeroed first, so a failed stat yields mode 0 and also fails the comparison. The mask
        // 07777 keeps the setuid, setgid and sticky bits, so a stray one of those is noticed too.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    // With 022 a folder asked for with 0777 would end up 0755 and a file asked for with 0666 would
    // be 0644, so the expected modes must come from the launch itself. The umask belongs to the
    // whole process, hence it is put back before any assertion can leave the test.
    mode_t previous = ::umask(022);
    auto launched = run_plan(R"([{"exit":0}])");
    ::umask(previous);
    ASSERT_TRUE(launched) << launched.error();
    // The parents are in the list because the launch creates them as well; a mode applied only to
    // the last folder of each path would miss them.
    for (const auto& folder : {dir.path() / "data", data, dir.path() / "state", logs})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    EXPECT_EQ(mode(logs / "sidecar.log"), 0600u);
}

TEST_F(LaunchTest, EveryFailureHasItsTextAndStartsNothing) {
    auto node = (resources / "node").string();
    auto script = (resources / "sidecar" / "src" / "sidecar.mjs").string();
    std::string missing =
        "no bundled sidecar at " + node + " / " + script +
        " \u2014 was this built via scripts/build-sidecar.mjs? (for a dev run, set TAVRELIN_SOCKET "
        "and start the sidecar yourself)";
    // A regular file used as a parent folder makes creation below it fail with error 20 for any
    // user, root included, which a folder without write permission would not.
    auto blocker = dir.path() / "a-file";
    std::ofstream(blocker) << "x";

    // Each case breaks one thing, either a field of the environment or something on disk, and
    // names the exact text the launch must return for it.
    struct Case {
        const char* name;
        std::function<void(LaunchEnvironment&)> arrange;
        std::string error;
    } cases[] = {
        {"resource folder unknown",
         [](LaunchEnvironment& e) { e.resource_dir = shell::make_error("unknown path: x"); },
         "unknown path: x"},
        {"node missing", [&](LaunchEnvironment&) { std::filesystem::remove(node); }, missing},
        {"script missing", [&](LaunchEnvironment&) { std::filesystem::remove(script); }, missing},
        {"data folder unknown",
         [](LaunchEnvironment& e) { e.data_dir = shell::make_error("unknown path: d"); }, "unknown path: d"},
        {"data folder not creatable", [&](LaunchEnvironment& e) { e.data_dir = blocker / "data"; },
         (blocker / "data").string() + ": Not a directory (os error 20)"},
        {"log folder unknown", [](LaunchEnvironment& e) { e.log_dir = shell::make_error("unknown path: l"); },
         "unknown path: l"},
        {"log folder not creatable", [&](LaunchEnvironment& e) { e.log_dir = blocker / "logs"; },
         (blocker / "logs").string() + ": Not a directory (os error 20)"},
        {"capture not creatable",
         [&](LaunchEnvironment&) {
             // A folder in its place that the rotation cannot move either (its target is a full folder).
             std::filesystem::create_directories(logs / "sidecar.log" / "busy");
             // A rename cannot replace a folder that has content, so sidecar.log stays a folder
             // and opening it for writing gives error 21.
             std::filesystem::create_directories(logs / "sidecar.log.prev" / "busy");
         },
         (logs / "sidecar.log").string() + ": Is a directory (os error 21)"},
        {"node not executable",
         [&](LaunchEnvironment&) {
             // Removing the file first makes the stream create a new one, without execute
             // permission, so starting it fails with error 13. Writing into the existing file
             // would have kept its mode.
             std::filesystem::remove(node);
             std::ofstream(node) << "not a program";
         },
         node + ": Permission denied (os error 13)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to the resources and logs. The order matters: the
        // environment copies the resource path, so it is built after the resources, and the case
        // is applied last so that nothing repairs its damage.
        std::filesystem::remove_all(dir.path() / "resources");
        std::filesystem::remove_all(logs);
        resources = testing_support::make_test_resources(dir.path());
        auto env = environment();
        c.arrange(env);
        auto launched = launch_sidecar(env, socket, "t");
        // Needed although a failure is expected: if a case launches after all, the assertion below
        // returns and the guard ends the child.
        KillOnExit guard{launched};
        ASSERT_FALSE(launched);
        EXPECT_EQ(launched.error(), c.error);
        // The runtime's record would appear here. The data folder is not cleared between cases, so
        // a record left by an earlier one would be noticed as well.
        EXPECT_FALSE(std::filesystem::exists(data / "test-runtime.json"));
    }
}
