// Context assembly: its order, its values, its failure ending the process with 101, and the 8 MiB thread.

#include <gtest/gtest.h>
#include <pthread.h>

#include "config/app_config.h"
#include "host/context_thread.h"

// Checks the assembly of the application context through a trace that gains a step's name once
// that step has got through. A full run must give the whole list in order, and a run with a bad
// constant must throw with the trace ending just before the step that failed. The last two tests
// cover the host's wrappers: one turns such a failure into a process exit, the other runs a body
// on a thread with a larger stack.
TEST(ContextAssembly, RunsItsStepsInOrder) {
    std::vector<std::string> trace;
    auto context = config::assemble_app_context({}, nullptr, &trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"identity", "windows", "security", "development", "installer",
                                               "plugins", "config", "assets", "package", "grant", "authority",
                                               "context"}));
    // Compares only what follows the last dot. Without a dot, rfind gives npos, adding one wraps
    // to 0, and the whole identifier is compared.
    EXPECT_EQ(context.config.identifier.substr(context.config.identifier.rfind('.') + 1), "tavrelin");
    EXPECT_EQ(context.package_info.version.to_string(), "0.1.11");
    EXPECT_EQ(context.package_info.description, "tavrelin self-custodial prediction-market trading agent");
    EXPECT_EQ(*context.config.csp, "default-src 'self'; style-src 'self' 'unsafe-inline'");
    EXPECT_EQ(context.default_window_icon.rgba.size(), 4096u);
    EXPECT_EQ(context.global_api_scripts.scripts.size(), 5u);
    const auto& updater = context.config.plugin_settings.at("updater");
    // With the size fixed at two, the two keys read below are the only updater settings.
    EXPECT_EQ(updater.size(), 2u);
    EXPECT_EQ(updater.at("pubkey").get<std::string>().size(), 152u);
    std::string endpoint = updater.at("endpoints").at(0).get<std::string>();
    EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
    EXPECT_NE(endpoint.find("/tavrelin-release/releases/download/desktop-channel-stable/latest.json"),
              std::string::npos);
}

TEST(ContextAssembly, StopsAtTheFirstConstantThatDoesNotParse) {
    struct Case {
        config::ContextSource source;
        std::string last_step;
    };
    // Each case breaks one constant and names the last step that finished. The version "0.1" lacks
    // its third part and fails in "package", so the trace ends with "assets". The bad URL fails in
    // "development" and the bad "[main" in "grant".
    const std::vector<Case> cases = {
        {{"0.1", "http://localhost:5173/", "main"}, "assets"},
        {{"0.1.11", "::not a url::", "main"}, "security"},
        {{"0.1.11", "http://localhost:5173/", "[main"}, "package"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> trace;
        EXPECT_THROW(config::assemble_app_context(c.source, nullptr, &trace), std::exception);
        // Calling back() on an empty vector is undefined, so the test has to stop here first.
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), c.last_step);
    }
}

TEST(ContextAssemblyDeathTest, APanicDuringAssemblyExitsWith101AndThePanicLine) {
    // This style starts the test program afresh for the child process instead of only forking it,
    // which matters when threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(host::build_context_or_exit({"0.1", "http://localhost:5173/", "main"}, nullptr),
                ::testing::ExitedWithCode(101), "generated context panicked during creation");
}

TEST(ContextThread, RunsTheBodyOnAnEightMebibyteStack) {
    std::size_t stack = 0;
    // Linux limits a thread name to 16 bytes with its terminating zero, so this buffer holds any
    // name.
    char name[16] = {};
    host::WorkerError error;
    ASSERT_TRUE(host::run_on_context_thread(
        [&] {
            // Asked from inside the body, because pthread_self must name the context thread and
            // not the test's own.
            pthread_attr_t attr;
            pthread_getattr_np(pthread_self(), &attr);
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
            pthread_getname_np(pthread_self(), name, sizeof name);
        },
        error));
    EXPECT_EQ(stack, 8u * 1024 * 1024);
    EXPECT_STREQ(name, "gen-context");
}
