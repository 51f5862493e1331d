// RpcClient against a bare socket ping-pong of the same lines, side by side in one run:
//   raw        one blocking client writes a request line and reads its reply, over and over;
//   sequential RpcClient::request awaited one after another;
//   inflight64 64 tasks sharing one RpcClient, each awaiting its own requests;
//   one_worker RpcClient::request awaited one after another on a runtime of one worker thread, which
//              shows how much of the sequential figure is the two workers handing each reply over.
// All three talk to the same kind of server thread, which answers every request line it reads, and take
// turns so that each sees the same load. The ratios at the end are what to look at: sequential / raw
// (target 0.7 or more) and 64 in flight / raw (target 2 or more). Run: build/<dir>/bench/rpc_bench

#include "rpc/line_protocol.h"
#include "rpc/rpc_client.h"
#include "rpc/uuid.h"
#include "shell/runtime.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using shell::Json;

// Answers every request line on `fd` with an ok reply, until the peer closes. It finds the id by its place
// in the line rather than parsing it, so that the server is never what the measurement measures.
void serve_replies(int fd) {
    static constexpr std::string_view kIdKey = R"("id":")";
    std::string buffer, out;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        out.clear();
        std::size_t start = 0;
        for (auto feed = buffer.find('\n'); feed != std::string::npos; feed = buffer.find('\n', start)) {
            auto id_at = buffer.find(kIdKey, start) + kIdKey.size();
            auto id_end = buffer.find('"', id_at);
            out += R"({"kind":"res","id":")";
            out.append(buffer, id_at, id_end - id_at);
            out += R"(","ok":true,"result":{"orders":[],"cursor":null}})"
                   "\n";
            start = feed + 1;
        }
        buffer.erase(0, start);
        for (std::size_t done = 0; done < out.size();) {
            ssize_t w = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (w <= 0)
                return;
            done += static_cast<std::size_t>(w);
        }
    }
    ::close(fd);
}

struct ServedPair {
    int client_fd;
    std::thread server;
};

ServedPair served_pair() {
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    return {fds[0], std::thread(serve_replies, fds[1])};
}

const Json kParams = Json{{"agentId", "a-1"}, {"limit", 20}};

// `calls` round trips of the same request lines over a bare socket: write one, read its reply, repeat.
void raw_round_trips(int fd, std::int64_t calls) {
    std::string buffer;
    char chunk[8192];
    for (std::int64_t i = 0; i < calls; ++i) {
        std::string line = rpc::encode_request_line(rpc::random_uuid_v4(), "orders.list", kParams);
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        while (buffer.find('\n') == std::string::npos) {
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        buffer.erase(0, buffer.find('\n') + 1);
    }
}

// `calls` requests from `tasks` tasks on one client; returns when all have their replies.
void client_requests(shell::AsyncRuntime& runtime, const rpc::RpcClient& client, int tasks,
                     std::int64_t calls) {
    struct Batch {
        std::atomic<std::int64_t> left;
        std::atomic<int> running;
        std::promise<void> done;
    } batch{{calls}, {tasks}, {}};
    auto worker = [](rpc::RpcClient c, Batch& b) -> asio::awaitable<void> {
        while (b.left.fetch_sub(1) > 0)
            (void)co_await c.request("orders.list", kParams);
        if (b.running.fetch_sub(1) == 1)
            b.done.set_value();
    };
    auto finished = batch.done.get_future();
    for (int i = 0; i < tasks; ++i)
        asio::co_spawn(runtime.executor(), worker(client, batch), asio::detached);
    finished.wait();
}

template <typename F>
double seconds_of(F&& work) {
    auto began = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// The three ways take turns within each iteration, so that they see the same load on the machine. The
// argument is how many calls each way makes per turn: on a busy machine short turns and long turns can
// favour the blocking ping-pong or the event loop very differently, so both are measured.
void BM_SideBySide(benchmark::State& state) {
    const std::int64_t turn_calls = state.range(0);
    auto raw = served_pair();
    shell::AsyncRuntime runtime(2, 1); // as the application runs its runtime
    auto served = served_pair();
    rpc::Socket socket(runtime.io());
    socket.assign(asio::local::stream_protocol(), served.client_fd);
    auto client = rpc::RpcClient::create(std::move(socket), nullptr);
    shell::AsyncRuntime lone_runtime(1, 1);
    auto lone_served = served_pair();
    rpc::Socket lone_socket(lone_runtime.io());
    lone_socket.assign(asio::local::stream_protocol(), lone_served.client_fd);
    auto lone_client = rpc::RpcClient::create(std::move(lone_socket), nullptr);

    double raw_seconds = 0, sequential_seconds = 0, inflight_seconds = 0, one_worker_seconds = 0;
    for (auto _ : state) {
        raw_seconds += seconds_of([&] { raw_round_trips(raw.client_fd, turn_calls); });
        sequential_seconds += seconds_of([&] { client_requests(runtime, client, 1, turn_calls); });
        inflight_seconds += seconds_of([&] { client_requests(runtime, client, 64, turn_calls); });
        one_worker_seconds += seconds_of([&] { client_requests(lone_runtime, lone_client, 1, turn_calls); });
    }
    const double calls = static_cast<double>(state.iterations() * turn_calls);
    state.counters["raw_per_s"] = calls / raw_seconds;
    state.counters["sequential_per_s"] = calls / sequential_seconds;
    state.counters["inflight64_per_s"] = calls / inflight_seconds;
    state.counters["sequential_vs_raw"] = raw_seconds / sequential_seconds;
    state.counters["inflight64_vs_raw"] = raw_seconds / inflight_seconds;
    state.counters["one_worker_per_s"] = calls / one_worker_seconds;

    client.shutdown();
    lone_client.shutdown();
    ::close(raw.client_fd);
    raw.server.join();
    served.server.join();
    lone_served.server.join();
    runtime.shutdown();
    lone_runtime.shutdown();
}

BENCHMARK(BM_SideBySide)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Keeps the counters of each run for the closing lines.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            for (const auto& [name, counter] : run.counters)
                counters[run.benchmark_name()][name] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> counters;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (auto& [run, c] : reporter.counters) {
        if (!c.count("raw_per_s"))
            continue;
        std::printf(
            "\n%s\nrequests per second: raw %.0f, RpcClient sequential %.0f, RpcClient 64 in flight %.0f\n",
            run.c_str(), c["raw_per_s"], c["sequential_per_s"], c["inflight64_per_s"]);
        std::printf("sequential / raw = %.2f (target >= 0.70)\n", c["sequential_vs_raw"]);
        std::printf("64 in flight / raw sequential = %.2f (target >= 2.00)\n", c["inflight64_vs_raw"]);
        std::printf("sequential on one worker thread %.0f per second: %.2f of the two-worker figure\n",
                    c["one_worker_per_s"], c["one_worker_per_s"] / c["sequential_per_s"]);
    }
    return 0;
}
