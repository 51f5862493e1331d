// A thousand page calls at once across a runtime crash and its automatic relaunch: every call settles,
// answered or rejected, none is left waiting, and the host's memory is back near where it started once the
// calls have drained. The counts and the memory before and after are printed for the CI log.

#include "rpc/rpc_test_support.h"
#include "scripted_runtime.h"
#include "sidecar/commands.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>

using namespace testing_support;
using namespace std::chrono_literals;
using shell::Json;

namespace {

// Answers each request after a short random delay, so that many are in flight when it dies.
const char* kSlowRuntime = R"JS(
import fs from 'node:fs';
import net from 'node:net';
const [socketPath, ready] = process.argv.slice(2);
try { fs.unlinkSync(socketPath); } catch {}
net.createServer((connection) => {
    let buffer = '';
    connection.on('error', () => {});
    connection.on('data', (data) => {
        buffer += data.toString();
        for (let i = buffer.indexOf('\n'); i >= 0; i = buffer.indexOf('\n')) {
            const request = JSON.parse(buffer.slice(0, i));
            buffer = buffer.slice(i + 1);
            const reply = JSON.stringify({ kind: 'res', id: request.id, ok: true, result: { echo: request.method } }) + '\n';
            setTimeout(() => connection.write(reply), Math.random() * 300);
        }
    });
}).listen(socketPath, () => fs.writeFileSync(ready, ''));
)JS";

long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// Resident memory once the work of finished calls has drained from the runtime and freed blocks went back
// to the system, so that what is counted is what is kept. The least of a few readings: a reading taken
// while a worker still ends a call's frame counts that frame.
long settled_resident_kib(shell::AsyncRuntime& runtime) {
    auto idle = []() -> asio::awaitable<void> { co_return; };
    long least = -1;
    for (int reading = 0; reading < 5; ++reading) {
        for (int round = 0; round < 4; ++round)
            run_sync(runtime, idle(), 20s);
        ::malloc_trim(0);
        long now = resident_kib();
        least = least < 0 ? now : std::min(least, now);
        std::this_thread::sleep_for(100ms);
    }
    return least;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace

TEST(SidecarLoad, AThousandCallsAcrossACrashAndRelaunchAllSettle) {
    TempDir dir;
    shell::AsyncRuntime runtime{2, 2};
    TestServices services{runtime, rpc::system_clock()};
    auto script = dir.path() / "slow-runtime.mjs";
    std::ofstream(script) << kSlowRuntime;
    auto state =
        make_state({.socket_path = (dir.path() / "sock").string(), .token = "tok", .spawned_by_app = true});
    services.set_state(state);
    std::atomic<int> launches{0};
    services.set_launch([&](const std::string& path, const std::string&) {
        auto ready = dir.path() / ("ready-" + std::to_string(++launches));
        auto child = spawn_child({"/usr/bin/node", script.string(), path, ready.string()});
        wait_until([&] { return std::filesystem::exists(ready); }, 10s);
        return shell::Result<sidecar::LaunchedSidecar>(
            sidecar::LaunchedSidecar{std::move(child), (dir.path() / "sidecar.log").string()});
    });
    auto call = [&](std::string method) {
        return start(runtime, sidecar::sidecar_rpc(services.services(), state, std::move(method), nullptr));
    };
    ASSERT_TRUE(run_sync(runtime, sidecar::sidecar_restart(services.services(), state), 20s));
    auto warm = call("warm");
    ASSERT_EQ(warm.wait_for(20s), std::future_status::ready);
    ASSERT_TRUE(warm.get());
    long before = settled_resident_kib(runtime);

    constexpr int kCalls = 1000;
    constexpr long kKeptBoundKib = 2 * 1024;
    std::vector<std::future<shell::Result<shell::JsonValue>>> calls;
    for (int i = 0; i < kCalls; ++i)
        calls.push_back(call("load." + std::to_string(i)));
    // Crash the runtime while most calls wait for their replies; the watcher relaunches it.
    std::this_thread::sleep_for(100ms);
    long in_flight = resident_kib();
    int crashed_pid = -1;
    {
        std::lock_guard lock(state->child->mutex);
        ASSERT_TRUE(state->child->child);
        crashed_pid = state->child->child->pid();
    }
    ::kill(crashed_pid, SIGKILL);

    int answered = 0, rejected = 0, hung = 0;
    auto deadline = std::chrono::steady_clock::now() + 120s;
    for (auto& f : calls) {
        if (f.wait_until(deadline) != std::future_status::ready) {
            ++hung;
            continue;
        }
        f.get() ? ++answered : ++rejected;
    }
    ASSERT_TRUE(wait_until([&] { return launches >= 2; }, 20s)) << "the runtime was not relaunched";
    // After the relaunch the page's calls are answered again.
    auto after_relaunch = call("after");
    ASSERT_EQ(after_relaunch.wait_for(60s), std::future_status::ready);
    auto last = after_relaunch.get();
    EXPECT_TRUE(last) << last.error();
    calls.clear();
    long after = settled_resident_kib(runtime);
    std::printf("sidecar_rpc load: %d calls, answered %d, rejected %d, hung %d; host memory %ld KiB before, "
                "%ld KiB in flight, %ld KiB after%s\n",
                kCalls, answered, rejected, hung, before, in_flight, after,
                kSanitized ? " (sanitized build: freed memory is held back on purpose, not checked)" : "");
    std::fflush(stdout);
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(answered + rejected, kCalls);
    EXPECT_GT(rejected, 0) << "the crash came after every call was answered; nothing was tested";
    // Generous: what stays is the connection made after the relaunch and the allocator's caches, well under
    // 1 MiB; the thousand calls kept would be some 3 MiB more.
    if (!kSanitized) {
        EXPECT_LE(after, before + kKeptBoundKib) << "the host kept the memory of settled calls";
    }
    sidecar::stop_sidecar(*state->child);
}
