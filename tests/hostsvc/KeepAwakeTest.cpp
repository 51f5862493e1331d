// set_keep_awake: one thread while on, which holds the inhibitor; turning it off answers only after the
// thread has let go and ended; a refused request is an error, and keep-awake stays off.

#include "host/keep_awake.h"
#include "support/process_harness.h"

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct Counters {
    std::atomic<int> taken{0};
    std::atomic<int> held{0};
    std::atomic<bool> refuse{false};
    std::vector<std::string> taker_names; // only the keep-awake thread touches it
};

class CountingInhibitor final : public host::SleepInhibitor {
public:
    explicit CountingInhibitor(Counters& c) : m_counters(c) { ++m_counters.held; }
    ~CountingInhibitor() override { --m_counters.held; }

private:
    Counters& m_counters;
};

// Threads of this process named as the keep-awake thread is.
int keep_awake_threads() {
    int count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    while (dirent* entry = ::readdir(tasks)) {
        std::string name;
        std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm") >> name;
        count += name == "tavrelin-keep-a";
    }
    ::closedir(tasks);
    return count;
}

// A joined thread can stay listed under /proc for a moment while the kernel finishes releasing it, so
// "gone" is waited for, briefly; a thread that never ends still fails.
int keep_awake_threads_once_settled() {
    testing_support::wait_until([] { return keep_awake_threads() == 0; }, std::chrono::seconds(1),
                                std::chrono::milliseconds(5));
    return keep_awake_threads();
}

class KeepAwake : public ::testing::Test {
protected:
    void SetUp() override {
        host::set_sleep_inhibitor_factory([this]() -> shell::Result<std::unique_ptr<host::SleepInhibitor>> {
            if (counters.refuse)
                return shell::make_error("Access denied");
            ++counters.taken;
            std::string name;
            std::ifstream("/proc/thread-self/comm") >> name;
            counters.taker_names.push_back(name);
            return std::unique_ptr<host::SleepInhibitor>(std::make_unique<CountingInhibitor>(counters));
        });
    }
    void TearDown() override {
        EXPECT_TRUE(host::set_keep_awake(false));
        host::set_sleep_inhibitor_factory(nullptr);
    }
    Counters counters;
};

} // namespace

TEST_F(KeepAwake, OnTwiceOffOnAgain) {
    ASSERT_TRUE(host::set_keep_awake(false)); // off while off: nothing
    EXPECT_EQ(keep_awake_threads(), 0);

    ASSERT_TRUE(host::set_keep_awake(true));
    ASSERT_TRUE(host::set_keep_awake(true));
    EXPECT_EQ(counters.taken, 1);
    EXPECT_EQ(counters.held, 1);
    EXPECT_EQ(keep_awake_threads(), 1);

    ASSERT_TRUE(host::set_keep_awake(false));
    // Joined before answering: the hold is gone and so is the thread.
    EXPECT_EQ(counters.held, 0);
    EXPECT_EQ(keep_awake_threads_once_settled(), 0);

    ASSERT_TRUE(host::set_keep_awake(true));
    EXPECT_EQ(counters.taken, 2);
    EXPECT_EQ(counters.held, 1);
    EXPECT_EQ(keep_awake_threads(), 1);
    // Taken on the dedicated thread each time, never on the caller's.
    EXPECT_EQ(counters.taker_names, (std::vector<std::string>{"tavrelin-keep-a", "tavrelin-keep-a"}));
}

TEST_F(KeepAwake, ARefusedRequestIsReportedAndLeavesItOff) {
    counters.refuse = true;
    auto refused = host::set_keep_awake(true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "could not keep the system awake: Access denied");
    EXPECT_EQ(keep_awake_threads_once_settled(), 0);

    // Off stays a plain success, and the next request tries again.
    ASSERT_TRUE(host::set_keep_awake(false));
    counters.refuse = false;
    ASSERT_TRUE(host::set_keep_awake(true));
    EXPECT_EQ(counters.held, 1);
}

TEST_F(KeepAwake, CallsFromManyThreadsAreServedOneAtATime) {
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&, i] {
            for (int j = 0; j < 20; ++j)
                if (!host::set_keep_awake((i + j) % 2 == 0))
                    ++failures;
        });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_LE(keep_awake_threads(), 1);
    EXPECT_LE(counters.held, 1);
    ASSERT_TRUE(host::set_keep_awake(false));
    EXPECT_EQ(counters.held, 0);
    EXPECT_EQ(keep_awake_threads_once_settled(), 0);
}
