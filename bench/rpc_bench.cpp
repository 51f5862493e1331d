// RpcClient against a bare socket ping-pong of the same lines, side by side in one run:
//   raw        one blocking client writes a request line and reads its reply, over and over (the anchor);
//   sequential RpcClient::request awaited one after another;
//   inflight64 64 tasks sharing one RpcClient, each awaiting its own requests;
//   one_worker sequential requests on a runtime of one worker thread, over a connection of its own; the
//              calls are resumed on the connection's reader either way. Its connection never carries the
//              64 tasks, which the sequential way's does, so the two compare more than the worker count.
// All talk to the same kind of server thread, which answers every request line it reads. The ways take
// turns within each round, in an order that rotates, so that each sees the same load on the machine; the
// figures are the medians of the per-round ratios. Every way's client side (the bare client, the runtime's
// workers and readers) runs on one processor and every server on another, the two least busy when the run
// starts: a round trip then always costs one wake-up across processors, as between the host and the
// runtime, instead of whatever the scheduler's placement of each pair gives (which swung the ratio from
// about 0.5 to 0.9 between runs). RPC_BENCH_PIN=none leaves the placement to the scheduler. Prints one
// `bench` row per target on stdout (see scripts/run-bench) and the rates on stderr.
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
#include <fstream>
#include <sstream>
#include <functional>
#include <future>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using shell::Json;

// The processors of this run: one for the client sides, one for the servers; none when not pinned.
struct Placement {
    int client = -1;
    int server = -1;
};
Placement g_placement;

void pin_this_thread(int processor) {
    if (processor < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

// Busy and total time of each processor, from /proc/stat.
std::vector<std::pair<long long, long long>> processor_times() {
    std::vector<std::pair<long long, long long>> times;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
        if (line.size() < 4 || line.rfind("cpu", 0) != 0 || line[3] < '0' || line[3] > '9')
            continue;
        std::istringstream fields(line.substr(3));
        std::size_t index = 0;
        long long field = 0, busy = 0, total = 0;
        fields >> index;
        for (int i = 0; i < 10 && fields >> field; ++i) {
            total += field;
            if (i != 3 && i != 4) // idle and iowait
                busy += field;
        }
        if (times.size() <= index)
            times.resize(index + 1);
        times[index] = {busy, total};
    }
    return times;
}

// The two processors this process may use that were least busy over a short look.
Placement least_busy_pair() {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return {};
    auto before = processor_times();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto after = processor_times();
    std::vector<std::pair<double, int>> load;
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (!CPU_ISSET(i, &allowed))
            continue;
        long long total = after[i].second - before[i].second;
        double busy = total > 0 ? static_cast<double>(after[i].first - before[i].first) / total : 1.0;
        load.emplace_back(busy, static_cast<int>(i));
    }
    if (load.size() < 2)
        return {};
    std::sort(load.begin(), load.end());
    return {load[0].second, load[1].second};
}

// Answers every request line on `fd` with an ok reply, until the peer closes. It finds the id by its place
// in the line rather than parsing it, so that the server is never what the measurement measures.
void serve_replies(int fd) {
    pin_this_thread(g_placement.server);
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

// What dominates each row, as the profile of this run's code showed it (perf record over the whole run).
constexpr const char* kSequentialProfile =
    "dominates: the kernel, as for the bare client: the socket's send and recv, the two threads' switches "
    "and the wake-up across processors; per call the reader makes the bare client's 2 system calls, and "
    "its own code (the envelope scan, the pending table, the one-shot, the id) is about a tenth of its "
    "samples. Unpinned, where the scheduler puts each pair decides the ratio";
constexpr const char* kInflightProfile =
    "dominates: the worker's own time: the envelope pass and the request's encode; the batched writes "
    "spare most wake-ups";

void print_row(const char* name, double measured, const char* unit, double target, const std::string& basis,
               const char* profile) {
    bool met = measured >= target;
    std::printf("bench\t%s\t%s\t>= %s\t%s\t%s; %s\n", name, fixed(measured, unit).c_str(),
                fixed(target, "").c_str(), met ? "met" : "missed", basis.c_str(), profile);
}

int positive_argument(int argc, char** argv, int index, int fallback) {
    if (argc <= index)
        return fallback;
    int value = std::atoi(argv[index]);
    return value > 0 ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = positive_argument(argc, argv, 1, 31);
    const std::int64_t calls = positive_argument(argc, argv, 2, 1000);
    const char* pin = std::getenv("RPC_BENCH_PIN");
    if (!pin || std::string_view(pin) != "none")
        g_placement = least_busy_pair();
    // Before any thread starts: the runtimes' workers and readers take the main thread's processor.
    pin_this_thread(g_placement.client);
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
        "median of " + std::to_string(rounds) + " interleaved rounds of " + std::to_string(calls) + " calls" +
        (g_placement.client >= 0 ? ", client sides on one processor and servers on another"
                                 : ", placement left to the scheduler");
    print_row("rpc sequential", median(sequential_ratio), " raw", 0.8, basis, kSequentialProfile);
    print_row("rpc 64 in flight", median(inflight_ratio), " raw sequential", 2.5, basis, kInflightProfile);
    std::fflush(stdout);

    ::close(raw.client_fd);
    raw.server.join();
    return 0;
}
