/*
 * Gives tests a peer to talk to, and the state and services that sidecar commands expect.
 * ScriptedRuntime listens before its constructor returns; one thread then accepts, reads, splits
 * the input into lines, records each line, asks the script for an answer and sends it. make_state
 * builds a state whose child slot is empty until a test fills it, for instance through
 * spawn_child. TestServices plugs recording functions into SidecarServices; they hold a pointer to
 * it, so it must outlive every task that uses them.
 */
#pragma once

// Runtime doubles for the sidecar command tests, all over real Unix sockets:
//  - ScriptedRuntime: a listener in this process whose answer to each request line a test scripts;
//  - node_runtime(): a separate Node.js process that records every byte it receives and either answers
//    each request or stays silent (a foreign process squatting the socket);
// plus a SidecarState and SidecarServices made for a test.

#include "rpc/client_cell.h"
#include "rpc/test_clock.h"
#include "base/json.h"
#include "shell/runtime.h"
#include "sidecar/sidecar_services.h"
#include "sidecar/sidecar_state.h"
#include "support/process_harness.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testing_support {

// serve() alone touches m_connections until the destructor has joined its thread. Tests on other
// threads see the atomic counters and, under m_mutex, a copy of m_lines.
class ScriptedRuntime {
public:
    // Returns the bytes to write back for one request line (empty: stay silent).
    using Script = std::function<std::string(const shell::Json& request, int connection)>;

    ScriptedRuntime(std::string path, Script script) : m_path(std::move(path)), m_script(std::move(script)) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_path.c_str());
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0)
            throw std::runtime_error("cannot listen on " + m_path);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedRuntime() {
        m_stop = true;
        // When idle, serve() notices m_stop after at most one 10 ms poll wait. The join must come
        // first, because the loop below closes descriptors that the thread may still be polling.
        m_thread.join();
        for (auto& c : m_connections)
            if (c.fd >= 0)
                ::close(c.fd);
        ::close(m_listener);
        ::unlink(m_path.c_str());
    }

    // Counts every accept and does not fall on a close, so a client that reconnects once shows up
    // as 2.
    int connections() const { return m_accepted.load(); }
    // Connections that neither side has closed yet.
    int open_connections() const { return m_open.load(); }
    // Every request line received, in order, with the number of its connection (1, 2, ...).
    std::vector<std::pair<int, std::string>> lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    std::vector<std::string> methods() {
        std::vector<std::string> names;
        for (auto& [connection, line] : lines())
            names.push_back(shell::Json::parse(line).value("method", ""));
        return names;
    }
    // Closes every open connection from the runtime's side.
    void drop_connections() { m_drop = true; }

private:
    // Entries stay in m_connections after a close with fd set to -1, so the others keep their
    // index. buffer holds the bytes after the last complete line.
    struct Connection {
        int fd;
        int number;
        std::string buffer;
    };

    void serve() {
        while (!m_stop) {
            // The exchange clears the request, so one call drops the connections of one round
            // only. Those accepted later in the loop stay open.
            if (m_drop.exchange(false)) {
                for (auto& c : m_connections)
                    if (c.fd >= 0) {
                        ::close(std::exchange(c.fd, -1));
                        --m_open;
                    }
            }
            // Slot 0 is the listener, so connection i sits at slot i + 1. A closed one contributes
            // fd -1, which poll skips.
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (auto& c : m_connections)
                fds.push_back({c.fd, static_cast<short>(c.fd >= 0 ? POLLIN : 0), 0});
            // The short timeout bounds how long m_stop and m_drop wait to be seen when no data
            // arrives.
            if (::poll(fds.data(), fds.size(), 10) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    // The new entry is not in fds, so the loop below, bounded by fds.size(),
                    // leaves it to the next round. Numbers start at 1 because the counter is
                    // raised first.
                    m_connections.push_back({fd, ++m_accepted, {}});
                    ++m_open;
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                auto& c = m_connections[i - 1];
                if (c.fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                char chunk[4096];
                ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    ::close(std::exchange(c.fd, -1));
                    --m_open;
                    continue;
                }
                c.buffer.append(chunk, static_cast<std::size_t>(n));
                // If the bytes are two full lines and the start of a third, two lines are handled
                // and the start waits in buffer for the next read.
                for (auto feed = c.buffer.find('\n'); feed != std::string::npos; feed = c.buffer.find('\n')) {
                    std::string line = c.buffer.substr(0, feed);
                    c.buffer.erase(0, feed + 1);
                    {
                        // Recorded before the answer goes out, so a test that has its reply finds
                        // the line here. The lock ends before the script runs, which lets a script
                        // call lines() or methods().
                        std::lock_guard lock(m_mutex);
                        m_lines.emplace_back(c.number, line);
                    }
                    std::string answer = m_script(shell::Json::parse(line), c.number);
                    if (!answer.empty())
                        (void)::send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    std::string m_path;
    Script m_script;
    int m_listener = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_drop{false};
    std::atomic<int> m_accepted{0}, m_open{0};
    std::vector<Connection> m_connections; // serve() thread only
    std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_lines;
};

inline std::string ok_reply(const shell::Json& request, const shell::Json& result) {
    return shell::Json{{"kind", "res"}, {"id", request["id"]}, {"ok", true}, {"result", result}}.dump() +
           "\n";
}
// The double braces around message make error an object; a single pair would give an array of two
// strings.
inline std::string failure_reply(const shell::Json& request, const std::string& message) {
    return shell::Json{
               {"kind", "res"}, {"id", request["id"]}, {"ok", false}, {"error", {{"message", message}}}}
               .dump() +
           "\n";
}

// A runtime that accepts `token`, answers every other request with {"echo": method} and sends one
// notification after events.subscribe.
inline ScriptedRuntime::Script answering_runtime(std::string token) {
    // The script keeps its own copy of the token. Only ipc.hello is checked against it: other
    // requests get an answer even on a connection that never sent a hello.
    return [token](const shell::Json& request, int) -> std::string {
        const std::string method = request["method"];
        if (method == "ipc.hello")
            return request["params"]["token"] == token ? ok_reply(request, true)
                                                       : failure_reply(request, "unauthorized");
        // Reply and event leave in one send, so a client may get both in one read and has to split
        // them.
        if (method == "events.subscribe")
            return ok_reply(request, nullptr) + R"({"kind":"event","event":{"type":"subscribed"}})"
                                                "\n";
        return ok_reply(request, shell::Json{{"echo", method}});
    };
}

// The Node.js double: "answer" mode replies to every request line; "squat" mode only records. Every byte
// received goes to `received`; `received`.ready appears once it listens.
inline const char* kNodeRuntimeScript = R"JS(
import fs from 'node:fs';
import net from 'node:net';
const [mode, socketPath, received] = process.argv.slice(2);
fs.writeFileSync(received, '');
// A runtime killed before us leaves its socket file behind, as a real one would.
try { fs.unlinkSync(socketPath); } catch {}
net.createServer((connection) => {
    let buffer = '';
    connection.on('error', () => {});
    connection.on('data', (data) => {
        fs.appendFileSync(received, data);
        if (mode !== 'answer') return;
        buffer += data.toString();
        for (let i = buffer.indexOf('\n'); i >= 0; i = buffer.indexOf('\n')) {
            const request = JSON.parse(buffer.slice(0, i));
            buffer = buffer.slice(i + 1);
            connection.write(JSON.stringify({ kind: 'res', id: request.id, ok: true, result: { echo: request.method } }) + '\n');
        }
    });
}).listen(socketPath, () => fs.writeFileSync(received + '.ready', ''));
)JS";

inline std::filesystem::path write_node_runtime(const std::filesystem::path& dir) {
    auto script = dir / "runtime-double.mjs";
    // The stream is a temporary, closed at the end of this statement, so the write is finished
    // when the path is returned. The .mjs ending makes Node read the file as a module, which its
    // import lines need.
    std::ofstream(script) << kNodeRuntimeScript;
    return script;
}

// A child process in a ChildSlot needs real descriptors for its output.
inline platform::ChildProcess spawn_child(std::vector<std::string> argv) {
    platform::SpawnRequest request;
    // argv must not be empty: its first entry is the program, the rest are the arguments.
    request.program = argv.front();
    request.args.assign(argv.begin() + 1, argv.end());
    // The child gets just this PATH, which a shell needs to find commands such as sleep.
    request.env = {{"PATH", "/usr/bin:/bin"}};
    // One descriptor serves both outputs and is closed here after the spawn, also when that
    // failed.
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    request.stdout_fd = null_fd;
    request.stderr_fd = null_fd;
    auto child = platform::spawn_process(request);
    ::close(null_fd);
    if (!child)
        throw std::runtime_error("spawn failed: " + child.error());
    return std::move(*child);
}

// Tests fill this with designated initializers, which must follow the declaration order, so moving
// a field can break them.
struct StateOptions {
    std::string socket_path;
    std::optional<std::string> token;
    bool spawned_by_app = false;
    std::optional<std::string> spawn_error;
    std::optional<std::string> host_log_path;
    std::optional<std::string> sidecar_log_path;
};

inline std::shared_ptr<sidecar::SidecarState> make_state(StateOptions options) {
    auto state = std::make_shared<sidecar::SidecarState>();
    state->socket_path = std::move(options.socket_path);
    state->token = std::move(options.token);
    state->spawn_error = std::move(options.spawn_error);
    state->host_log_path = std::move(options.host_log_path);
    state->sidecar_log_path = std::move(options.sidecar_log_path);
    state->client = std::make_shared<rpc::ClientCell>();
    state->child = std::make_shared<sidecar::ChildSlot>();
    state->restart_budget = std::make_shared<sidecar::RestartBudget>();
    state->spawned_by_app = options.spawned_by_app;
    return state;
}

// Services over a test's runtime that record every event and launch with `launch`.
struct RecordedEvent {
    std::string name;
    shell::Json payload;
};

class TestServices {
public:
    // Keeps a plain pointer to the blocking pool, so runtime must outlive this object.
    TestServices(shell::AsyncRuntime& runtime, std::shared_ptr<rpc::Clock> clock) {
        m_services.executor = runtime.executor();
        m_services.blocking = &runtime.blocking_pool();
        m_services.clock = std::move(clock);
        m_services.emit = [this](std::string_view name, shell::JsonValue payload, rpc::DeliveryTicket) {
            std::lock_guard lock(m_mutex);
            m_events.push_back({std::string(name), std::move(payload).json()});
        };
        m_services.find_state = [this] {
            std::lock_guard lock(m_mutex);
            return m_state;
        };
        m_services.launch = [this](const std::string& socket_path, const std::string& token) {
            // Raised before the launcher runs, so a launcher that calls launches() sees its own
            // number, and failed launches count too.
            ++m_launches;
            std::function<shell::Result<sidecar::LaunchedSidecar>(const std::string&, const std::string&)>
                launch;
            {
                // The launcher is copied under the lock and called after the lock ends, so it may
                // use events() or set_launch() without blocking on m_mutex.
                std::lock_guard lock(m_mutex);
                launch = m_launch;
            }
            if (!launch)
                return shell::Result<sidecar::LaunchedSidecar>(shell::make_error("no launcher in this test"));
            return launch(socket_path, token);
        };
    }

    const sidecar::SidecarServices& services() const { return m_services; }
    void set_state(std::shared_ptr<sidecar::SidecarState> state) {
        std::lock_guard lock(m_mutex);
        m_state = std::move(state);
    }
    void set_launch(
        std::function<shell::Result<sidecar::LaunchedSidecar>(const std::string&, const std::string&)> f) {
        std::lock_guard lock(m_mutex);
        m_launch = std::move(f);
    }
    int launches() const { return m_launches.load(); }
    // Returns a copy, so a test can index it while other threads still add events.
    std::vector<RecordedEvent> events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<std::string> event_names() {
        std::vector<std::string> names;
        for (auto& e : events())
            names.push_back(e.name);
        return names;
    }

private:
    sidecar::SidecarServices m_services;
    std::mutex m_mutex;
    std::vector<RecordedEvent> m_events;
    std::shared_ptr<sidecar::SidecarState> m_state;
    std::function<shell::Result<sidecar::LaunchedSidecar>(const std::string&, const std::string&)> m_launch;
    std::atomic<int> m_launches{0};
};

} // namespace testing_support
