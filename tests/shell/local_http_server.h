#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for updater tests: serves fixed bodies by path, one connection at a
// time, and can cut a body short after its headers announced the full length, or send a body of any size
// made as it goes (announced or not). Every wait is bounded.

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

class LocalHttpServer {
public:
    struct Resource {
        std::string body;
        std::size_t cut_after = std::string::npos; // send only this many body bytes, then close
        // When set, the body is this many filler bytes, made while sending; `announce` sends its length.
        std::uint64_t generated = 0;
        bool announce = true;
    };

    LocalHttpServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    void put(const std::string& path, Resource resource) {
        std::lock_guard lock(m_mutex);
        m_resources[path] = std::move(resource);
    }
    // How many requests for `path` arrived so far.
    int requests_for(const std::string& path) {
        std::lock_guard lock(m_mutex);
        return m_requests[path];
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                answer(fd);
                ::close(fd);
            }
        }
    }
    void answer(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        Resource resource;
        bool found;
        {
            std::lock_guard lock(m_mutex);
            ++m_requests[path];
            auto it = m_resources.find(path);
            found = it != m_resources.end();
            if (found)
                resource = it->second;
        }
        std::string head = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        std::uint64_t length = resource.generated ? resource.generated : resource.body.size();
        if (resource.announce)
            head += "Content-Length: " + std::to_string(length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!send_all(fd, head))
            return;
        if (!resource.generated) {
            send_all(fd, resource.body.substr(0, resource.cut_after));
            return;
        }
        const std::string filler(1 << 20, 'x');
        for (std::uint64_t sent = 0; sent < length && !m_stop; sent += filler.size())
            if (!send_all(fd, filler))
                return;
    }
    static bool send_all(int fd, const std::string& out) {
        std::size_t sent = 0;
        while (sent < out.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<std::string, Resource> m_resources;
    std::map<std::string, int> m_requests;
    std::thread m_thread;
};

} // namespace testing_support
