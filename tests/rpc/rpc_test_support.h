#pragma once

// Helpers for tests of the pipe client: run a coroutine on a real runtime and wait for it (bounded), and a
// runtime peer that a test drives line by line over a real socket.

#include "rpc/rpc_client.h"
#include "base/result.h"
#include "shell/runtime.h"
#include "support/process_harness.h"

#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// Starts `task` on `runtime` and returns a future of its value, for calls that must run side by side.
template <typename T>
std::future<T> start(shell::AsyncRuntime& runtime, asio::awaitable<T> task) {
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    auto body = [](asio::awaitable<T> t, std::shared_ptr<std::promise<T>> p) -> asio::awaitable<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                p->set_value();
            } else {
                p->set_value(co_await std::move(t));
            }
        } catch (...) {
            p->set_exception(std::current_exception());
        }
    };
    asio::co_spawn(runtime.executor(), body(std::move(task), promise), asio::detached);
    return future;
}

// Runs `task` on `runtime` and returns its value; throws when it has not finished within `timeout`.
template <typename T>
T run_sync(shell::AsyncRuntime& runtime, asio::awaitable<T> task,
           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto future = start(runtime, std::move(task));
    if (future.wait_for(timeout) != std::future_status::ready)
        throw std::runtime_error("task did not finish in time");
    return future.get();
}

// A result as the host reads it: the runtime's text parsed into a tree.
inline shell::Result<shell::Json> parsed(shell::Result<shell::JsonValue> result) {
    if (!result)
        return std::move(result).take_error();
    return std::move(*result).json();
}

// One end of a connection, read and written with blocking calls bounded by poll.
class PeerEnd {
public:
    explicit PeerEnd(int fd) : m_fd(fd) {}
    ~PeerEnd() { close(); }
    PeerEnd(PeerEnd&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_buffer(std::move(other.m_buffer)) {}
    PeerEnd& operator=(PeerEnd&&) = delete;

    int fd() const { return m_fd; }

    // The next line without its line feed; nothing when none came within `timeout` or the stream ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto feed = m_buffer.find('\n'); feed != std::string::npos) {
                std::string line = m_buffer.substr(0, feed);
                m_buffer.erase(0, feed + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left))
                return std::nullopt;
        }
    }

    // Every byte received until the other side closes or `timeout` passes.
    std::string read_all(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(left))
                break;
        }
        return std::exchange(m_buffer, {});
    }

    void write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw std::runtime_error("peer write failed");
            done += static_cast<std::size_t>(n);
        }
    }

    void close() {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    bool fill(std::chrono::milliseconds timeout) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return false;
        char chunk[4096];
        ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    int m_fd;
    std::string m_buffer;
};

// A connected pair: the client side as an Asio socket on `runtime`, the other side for the test.
struct SocketPair {
    rpc::Socket client;
    PeerEnd peer;
};

inline SocketPair make_socket_pair(shell::AsyncRuntime& runtime) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        throw std::runtime_error("socketpair failed");
    rpc::Socket client(runtime.io());
    client.assign(asio::local::stream_protocol(), fds[0]);
    return SocketPair{std::move(client), PeerEnd(fds[1])};
}

} // namespace testing_support
