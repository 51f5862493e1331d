// A program opened for the user takes the user's file mask in its own process; the host's own mask stays
// private all the while, for the files its other threads write meanwhile. Nor does it inherit the memory
// settings the host gives its WebKit.

#include "platform/engine_memory.h"
#include "platform/file_mask.h"
#include "platform/opener.h"
#include "support/process_harness.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::read_file;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The mask as the kernel reports it, read without changing it.
std::string process_mask() {
    std::string status = read_file("/proc/self/status");
    auto at = status.find("Umask:");
    return at == std::string::npos ? "" : status.substr(at + 7, 4);
}

} // namespace

TEST(UserFileMask, TheOpenedProgramGetsTheUsersMaskAndTheHostsNeverChanges) {
    testing_support::TempDir dir;
    fs::path probe = dir.path() / "probe";
    fs::path reported = dir.path() / "child-mask";
    fs::path environment = dir.path() / "child-env";
    write(probe, "#!/bin/sh\necho \"${Malloc-unset} ${JSC_numberOfGCMarkers-unset} ${JSC_logGC-unset} ${WEBKIT_DISABLE_COMPOSITING_MODE-unset} ${TAVRELIN_ENGINE_MEMORY_SET-unset}\" > '" +
                     environment.string() + "'\numask > '" + reported.string() + "'\n");
    fs::permissions(probe, fs::perms::owner_all);
    write(dir.path() / "data" / "applications" / "mask-probe.desktop",
          "[Desktop Entry]\nType=Application\nName=Mask probe\nExec=" + probe.string() + " %u\n");
    write(dir.path() / "config" / "mimeapps.list",
          "[Default Applications]\nx-scheme-handler/x-tavrelin-probe=mask-probe.desktop\n");
    // Only this folder's handlers: GIO reads these once, at its first look-up in this process.
    setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir.path() / "none").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir.path() / "none").c_str(), 1);

    // One variable the user set stays theirs and reaches the program; the ones the host set do not, here
    // or at the start before this one (which says so in TAVRELIN_ENGINE_MEMORY_SET).
    setenv("Malloc", "1", 1);
    setenv("TAVRELIN_ENGINE_MEMORY_SET", "Malloc", 1);
    unsetenv("JSC_numberOfGCMarkers");
    setenv("JSC_logGC", "0", 1);
    unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    platform::apply_engine_memory();
    platform::set_engine_variable("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
    ASSERT_STREQ(std::getenv("JSC_numberOfGCMarkers"), "1");
    ASSERT_STREQ(std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");

    mode_t before = ::umask(027);
    platform::use_private_file_mask();
    ASSERT_EQ(process_mask(), "0077");

    std::atomic<bool> done{false};
    std::atomic<bool> leaked{false};
    std::thread watcher([&] {
        while (!done)
            if (process_mask() != "0077")
                leaked = true;
    });
    auto opened = platform::open_uri("x-tavrelin-probe:hello");
    auto unknown = platform::open_uri("x-tavrelin-unhandled:hello");
    done = true;
    watcher.join();

    EXPECT_TRUE(opened) << opened.error();
    EXPECT_FALSE(unknown) << "a scheme nobody handles was reported as opened";
    EXPECT_FALSE(leaked) << "the host's own mask changed while a program was started";
    EXPECT_EQ(process_mask(), "0077");
    EXPECT_TRUE(testing_support::wait_until([&] { return read_file(reported).size() >= 4; }, 10s));
    EXPECT_EQ(read_file(reported), "0027\n");
    EXPECT_EQ(read_file(environment), "unset unset 0 unset unset\n");
    ::umask(before);
}
