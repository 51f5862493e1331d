// WebKit's processes start with the system allocator and one marking helper, unless the user chose
// otherwise (the override keeps WebKit's own), and with WebKit's own switch where they draw without GL.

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

class EngineMemoryWindow : public testing_support::RealWindowTest {};

TEST_F(EngineMemoryWindow, TheWebProcessStartsWithTheSettings) {
    testing_support::keep_sidecar_out(env, home.path());
    testing_support::set_page_script(env, home.path(), "console.log('probe-loaded');\n");
    env.erase("Malloc");
    env.erase("JSC_numberOfGCMarkers");
    // Drawing without GL: WebKit's own switch says so too, so that it prepares no GL at start.
    env.erase("WEBKIT_DISABLE_COMPOSITING_MODE");
    env["TAVRELIN_HARDWARE_ACCELERATION"] = "never";
    testing_support::Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-loaded", std::chrono::seconds(30), true)) << host.stderr_text();
    std::string seen = web_process_environment(host.pid());
    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(std::chrono::seconds(10)).has_value());
    ASSERT_FALSE(seen.empty()) << "no web process of the host was found";
    EXPECT_NE(seen.find(std::string("Malloc=1") + '\0'), std::string::npos);
    EXPECT_NE(seen.find(std::string("JSC_numberOfGCMarkers=1") + '\0'), std::string::npos);
    EXPECT_NE(seen.find(std::string("WEBKIT_DISABLE_COMPOSITING_MODE=1") + '\0'), std::string::npos);
}
