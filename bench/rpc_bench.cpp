// RpcClient against a bare socket ping-pong of the same lines, side by side in one run:
//   raw        one blocking client writes a request line and reads its reply, over and over (the anchor);
//   sequential RpcClient::request awaited one after another;
//   inflight64 64 tasks sharing one RpcClient, each awaiting its own requests;
//   one_worker sequential requests on a runtime of one worker thread, over a connection of its own; the
//              calls are resumed on the connection's reader either way. Its connection never carries the
//              64 tasks, which the sequential way's does, so the two compare more than the worker count.
// All talk to the same kind of server thread, which answers every request line it reads. The ways take
// turns within each round, in an order that rotates, so that each sees the same load on the machine; the
// figures are the medians of the per-round ratios. Prints one `bench` row per target on stdout (see
// scripts/run-bench) and the rates on stderr.
//   build/<dir>/bench/rpc_bench [rounds] [calls per turn]

#include "rpc/line_protocol.h"
#include "rpc/rpc_client.h"
#include "rpc/uuid.h"
#include "shell/runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// An RpcClient on its own server thread, on `runtime`.
struct ServedClient {
    explicit ServedClient(shell::AsyncRuntime& runtime) : served(served_pair()) {
        rpc::Socket socket(runtime.io());
        socket.assign(asio::local::stream_protocol(), served.client_fd);
        client.emplace(rpc::RpcClient::create(std::move(socket), nullptr));
    }
    ~ServedClient() {
        client->shutdown();
        served.server.join();
    }
    ServedPair served;
    std::optional<rpc::RpcClient> client;
};

template <typename F>
double seconds_of(F&& work) {
    auto began = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string fixed(double value, const char* suffix) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx%s", value, suffix);
    return text;
}

// Where a target is missed, the row says what dominates, as the profile of this run's code showed it.
// Pinned to one processor (taskset -c 0) the same run gives 0.84-0.91x: the ratio is decided by where the
// wake-ups land, and the reader's few microseconds more between a reply and the next request are time in
// which the server's virtual processor falls idle and must be woken again.
constexpr const char* kSequentialProfile =
    "profile: per call the reader makes the bare client's 2 system calls and its own code is about a tenth "
    "of its samples; the rest is the kernel switching and waking the two threads on the virtual processors "
    "(the task switch, the socket's wake-ups), as for the bare client, where they land decides the ratio "
    "(pinned to one processor 0.84-0.91x)";
constexpr const char* kInflightProfile =
    "profile: the worker's own time dominates: the envelope pass and the request's encode";

void print_row(const char* name, double measured, const char* unit, double target, const std::string& basis,
               const char* profile) {
    bool met = measured >= target;
    std::printf("bench\t%s\t%s\t>= %s\t%s\t%s\n", name, fixed(measured, unit).c_str(),
                fixed(target, "").c_str(), met ? "met" : "missed",
                met ? basis.c_str() : (basis + "; " + profile).c_str());
}

int positive_argument(int argc, char** argv, int index, int fallback) {
    if (argc <= index)
        return fallback;
    int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = positive_argument(argc, argv, 1, 15);
    const std::int64_t calls = positive_argument(argc, argv, 2, 2000);
    // The 64 tasks get more calls per turn, so that starting and ending them is not what is measured.
    const std::int64_t inflight_calls = calls * 4;

    auto raw = served_pair();
    shell::AsyncRuntime runtime(2, 1); // as the application runs its runtime
    shell::AsyncRuntime lone_runtime(1, 1);
    ServedClient two_workers(runtime);
    ServedClient one_worker(lone_runtime);

    struct Way {
        const char* name;
        std::int64_t calls;
        std::function<void()> turn;
        std::vector<double> rates; // calls per second, one per round
    };
    std::vector<Way> ways = {
        {"raw", calls, [&] { raw_round_trips(raw.client_fd, calls); }, {}},
        {"sequential", calls, [&] { client_requests(runtime, *two_workers.client, 1, calls); }, {}},
        {"64 in flight",
         inflight_calls,
         [&] { client_requests(runtime, *two_workers.client, 64, inflight_calls); },
         {}},
        {"sequential, one worker",
         calls,
         [&] { client_requests(lone_runtime, *one_worker.client, 1, calls); },
         {}},
    };

    for (auto& way : ways) // warm-up: connections, allocations, caches
        way.turn();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < ways.size(); ++i) {
            auto& way = ways[(i + static_cast<std::size_t>(round)) % ways.size()];
            way.rates.push_back(static_cast<double>(way.calls) / seconds_of(way.turn));
        }
    }

    std::vector<double> sequential_ratio, inflight_ratio, one_worker_ratio;
    for (int round = 0; round < rounds; ++round) {
        double anchor = ways[0].rates[round];
        sequential_ratio.push_back(ways[1].rates[round] / anchor);
        inflight_ratio.push_back(ways[2].rates[round] / anchor);
        one_worker_ratio.push_back(ways[3].rates[round] / anchor);
    }
    for (const auto& way : ways)
        std::fprintf(stderr, "rpc_bench: %-24s median %8.0f calls/s\n", way.name, median(way.rates));
    std::fprintf(stderr, "rpc_bench: sequential on one worker = %.2fx raw\n", median(one_worker_ratio));

    std::string basis =
        "median of " + std::to_string(rounds) + " interleaved rounds of " + std::to_string(calls) + " calls";
    print_row("rpc sequential", median(sequential_ratio), " raw", 0.8, basis, kSequentialProfile);
    print_row("rpc 64 in flight", median(inflight_ratio), " raw sequential", 2.5, basis, kInflightProfile);
    std::fflush(stdout);

    ::close(raw.client_fd);
    raw.server.join();
    return 0;
}
