// WebKit's processes start with the system allocator and one marking helper, unless the user chose
// otherwise; the override keeps WebKit's own.

#include "platform/engine_memory.h"

#include "support/x11_window.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using platform::engine_memory_variables;
using platform::EngineMemoryFacts;

namespace {

std::string names(const EngineMemoryFacts& facts) {
    std::string text;
    for (const auto& [name, value] : engine_memory_variables(facts))
        text += std::string(text.empty() ? "" : " ") + name + "=" + value;
    return text;
}

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The environment a process started with, NUL-separated.
std::string start_environment(pid_t pid) { return read_all("/proc/" + std::to_string(pid) + "/environ"); }

// The environment of the first WebKit web process below `root`, NUL-separated; empty when none is found.
std::string web_process_environment(pid_t root) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat = read_all(entry.path() / "stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(WebKitWebProces") == std::string::npos)
            continue;
        pid_t parent = std::stoi(stat.substr(close + 4, stat.find(' ', close + 4) - close - 4));
        if (parent == root)
            return read_all(entry.path() / "environ");
    }
    return "";
}

// Whether a NUL-separated environment holds `entry` (NAME=value) whole.
bool has(const std::string& environment, const std::string& entry) {
    return environment.find(entry + '\0') != std::string::npos;
}

} // namespace

TEST(EngineMemory, TheUsersOwnChoiceAndTheOverrideWin) {
    struct Case {
        const char* what;
        EngineMemoryFacts facts;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing set", {}, "Malloc=1 JSC_numberOfGCMarkers=1"},
        {"the user's allocator", {.allocator_set = true}, "JSC_numberOfGCMarkers=1"},
        {"the user's markers", {.markers_set = true}, "Malloc=1"},
        {"override webkit", {.override_value = "webkit"}, ""},
        {"an unknown override", {.override_value = "fast"}, "Malloc=1 JSC_numberOfGCMarkers=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.facts), c.expected) << c.what;
}

// The environments the host and its web process started with, once the page has loaded.
class EngineMemoryWindow : public testing_support::RealWindowTest {
protected:
    struct Seen {
        std::string host;
        std::string web;
        std::string name; // the host's process name
    };
    Seen started() {
        testing_support::keep_sidecar_out(env, home.path());
        testing_support::set_page_script(env, home.path(), "console.log('probe-loaded');\n");
        env.erase("Malloc");
        env.erase("JSC_numberOfGCMarkers");
        testing_support::Process host({TAVRELIN_BINARY}, env, home.path(), "host");
        EXPECT_TRUE(host.wait_for_output("probe-loaded", std::chrono::seconds(30), true)) << host.stderr_text();
        Seen seen{start_environment(host.pid()), web_process_environment(host.pid()),
                  read_all("/proc/" + std::to_string(host.pid()) + "/comm")};
        host.signal(SIGTERM);
        EXPECT_TRUE(host.wait_for_exit(std::chrono::seconds(10)).has_value());
        EXPECT_FALSE(seen.web.empty()) << "no web process of the host was found";
        return seen;
    }
};

// The host starts itself again with them, since its own WebKit reads them before main.
TEST_F(EngineMemoryWindow, TheHostAndItsWebProcessStartWithTheSettings) {
    Seen seen = started();
    EXPECT_TRUE(has(seen.host, "Malloc=1")) << "the host did not start again with it";
    EXPECT_EQ(seen.name, std::filesystem::path(TAVRELIN_BINARY).filename().string().substr(0, 15) + "\n");
    EXPECT_TRUE(has(seen.web, "Malloc=1"));
    EXPECT_TRUE(has(seen.web, "JSC_numberOfGCMarkers=1"));
}

TEST_F(EngineMemoryWindow, TheOverrideKeepsWebKitsOwn) {
    env["TAVRELIN_ENGINE_MEMORY"] = "webkit";
    Seen seen = started();
    EXPECT_EQ(seen.host.find("Malloc="), std::string::npos);
    EXPECT_EQ(seen.web.find("Malloc="), std::string::npos);
    EXPECT_EQ(seen.web.find("JSC_numberOfGCMarkers="), std::string::npos);
}
