// The real host with the bundled stand-in runtime, started with the usual open file mask (022): every
// folder and file it, its web view and its runtime make under the data and state folders is the user's
// alone, and a data folder of ours left open by an older version is closed at the start.

#include "support/test_runtime.h"
#include "support/x11_window.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class PrivateFoldersTest : public RealWindowTest {};

// Everything under `root` (itself included) that group or others may reach, with its mode.
std::vector<std::string> open_entries(const fs::path& root) {
    std::vector<std::string> found;
    auto check = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode) || S_ISSOCK(info.st_mode))
            return;
        if (info.st_mode & 077) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
            found.push_back(path.string() + " " + mode);
        }
    };
    check(root);
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        check(it->path());
    return found;
}

bool holds_a_file(const fs::path& root) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec))
            return true;
    return false;
}

} // namespace

TEST_F(PrivateFoldersTest, DataAndStateFoldersAndEverythingInThemArePrivate) {
    fs::path data = home.path() / "data" / "io.halvorn.tavrelin";
    fs::path state = home.path() / "state" / "io.halvorn.tavrelin";
    fs::create_directories(data);
    fs::permissions(data, fs::perms(0755));
    // The page stores something, so that the web view writes its storage.
    set_page_script(env, home.path(), "localStorage.setItem('tavrelin-probe', 'x'.repeat(4096));");
    mode_t mask = ::umask(022);
    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ::umask(mask);

    ASSERT_TRUE(wait_for_json_file(data / "sidecar.pid", 30s)) << "stderr:\n" << host.stderr_text();
    std::string window = wait_for_main_window(env, 30s);
    ASSERT_FALSE(window.empty()) << "stderr:\n" << host.stderr_text();
    EXPECT_TRUE(wait_until([&] { return holds_a_file(data / "webview"); }, 30s)) << "no web storage was written";
    ASSERT_TRUE(request_window_close(display.display(), window));
    ASSERT_TRUE(host.wait_for_exit(20s).has_value()) << "the host did not exit";

    ASSERT_TRUE(fs::exists(state / "logs" / "sidecar.log"));
    ASSERT_TRUE(fs::exists(data / "logs" / "sidecar.log"));
    for (const auto& root : {data, state}) {
        SCOPED_TRACE(root.string());
        EXPECT_EQ(open_entries(root), std::vector<std::string>{});
    }
}
