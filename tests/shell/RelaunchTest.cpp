// A relaunch after an update runs the program now installed at the path it started from, not the replaced
// file the old process was loaded from. This test binary plays the program: a copy of it swaps its own
// install folder for a fresh one and relaunches itself.

#include "platform/relaunch.h"

#include "platform/command_line.h"
#include "support/process_harness.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProbeVariable = "TAVRELIN_RELAUNCH_PROBE";
constexpr const char* kProgram = "program";

} // namespace

// Runs only inside the copy started by the test below.
TEST(Relaunch, ProbeChild) {
    const char* probe = std::getenv(kProbeVariable);
    if (!probe)
        GTEST_SKIP() << "runs only as the relaunched program";
    fs::path dir(probe);
    if (!fs::exists(dir / "relaunched")) {
        std::ofstream(dir / "relaunched") << "1";
        // What an installed update does: the old tree is moved aside and removed, a new one takes its place.
        fs::rename(dir / "app", dir / "old");
        fs::create_directories(dir / "app");
        fs::copy_file(dir / "old" / kProgram, dir / "app" / kProgram);
        fs::remove_all(dir / "old");
        platform::relaunch_self(platform::own_arguments());
        std::ofstream(dir / "result") << "relaunch failed";
        return;
    }
    std::ofstream(dir / "result") << fs::read_symlink("/proc/self/exe").string();
}

TEST(Relaunch, StartsTheProgramInstalledAtItsPathAfterAnUpdate) {
    TempDir dir;
    fs::path program = dir.path() / "app" / kProgram;
    fs::create_directories(program.parent_path());
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    auto env = base_env(dir.path());
    env[kProbeVariable] = dir.path().string();
    Process child({program.string(), "--gtest_filter=Relaunch.ProbeChild"}, env, dir.path());
    auto status = child.wait_for_exit(60s);
    ASSERT_TRUE(status.has_value()) << "the relaunched program did not end";
    EXPECT_TRUE(fs::exists(dir.path() / "relaunched"));
    EXPECT_EQ(read_file(dir.path() / "result"), program.string()) << child.stdout_text();
}
