/*
 * Decides whether this process is the first instance or has to hand its message to a running one.
 * claim_instance holds an flock on a neighbouring file for its whole run, so connecting, clearing
 * a stale socket and binding a new one happen as one step among competing starts. The result of
 * connect picks the path: success leads to the peer check and send_all, refusal or absence to a
 * new listener. That listener remembers the socket file's device and inode, by which unlink_path
 * later recognises it.
 */
#include "platform/instance_socket.h"

#include "platform/os_error.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// How long a start waits for another start to finish claiming, and for the running copy to take its line.
constexpr auto kLockWait = 5s;
constexpr auto kSendWait = 5s;

struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int release() { return std::exchange(fd, -1); }
};

shell::Error path_error(const std::filesystem::path& path, int code) {
    return shell::make_error(path.string() + ": " + os_error_text(code));
}

shell::Result<sockaddr_un> socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The terminating zero has to fit too: with Linux's 108-byte sun_path, 107 bytes pass and 108
    // are refused.
    if (text.size() >= sizeof address.sun_path)
        return shell::make_error(text + ": the path is too long for a Unix socket (" +
                                 std::to_string(text.size()) + " bytes, at most " +
                                 std::to_string(sizeof address.sun_path - 1) + ")");
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

shell::Result<void> lock_claim(int fd, const std::filesystem::path& lock_path) {
    auto deadline = std::chrono::steady_clock::now() + kLockWait;
    // A blocking flock has no timeout, so the lock is tried every 20 ms until the deadline; EINTR
    // just leads to one more try.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return path_error(lock_path, errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return shell::make_error(lock_path.string() +
                                     ": another start is still claiming the instance socket");
        std::this_thread::sleep_for(20ms);
    }
    return shell::ok();
}

shell::Result<void> send_all(int fd, const std::string& bytes, const std::filesystem::path& path) {
    auto deadline = std::chrono::steady_clock::now() + kSendWait;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that could end
        // the process. MSG_DONTWAIT leaves the waiting to poll below, which is bounded by the
        // deadline. A short send is continued from sent.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return path_error(path, errno);
        // Each wait gets only what is left of the five seconds: when 3 s have passed, poll may
        // wait 2000 ms more.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left <= 0ms)
            return shell::make_error(path.string() + ": the running instance did not take the hand-over");
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
    return shell::ok();
}

} // namespace

InstanceListener::~InstanceListener() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int InstanceListener::release_fd() {
    return std::exchange(m_fd, -1);
}

void InstanceListener::unlink_path() {
    struct stat info {};
    // Only our own socket: a later instance may already have put its own in this place.
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

shell::Result<PeerCredentials> peer_credentials(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return shell::make_error("SO_PEERCRED: " + os_error_text(errno));
    return PeerCredentials{credentials.uid, credentials.pid};
}

shell::Result<InstanceClaim> claim_instance(const std::filesystem::path& socket_path,
                                            const std::string& message) {
    auto address = socket_address(socket_path);
    if (!address)
        return std::move(address).take_error();

    std::filesystem::path lock_path = socket_path;
    // Appended to the file name itself, so app.sock gives app.sock.lock in the same directory.
    lock_path += ".lock";
    // Closing this descriptor on return drops the lock, whichever way the function ends. The file
    // stays: removing it could let two starts lock different files of the same name.
    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.fd < 0)
        return path_error(lock_path, errno);
    if (auto locked = lock_claim(lock.fd, lock_path); !locked)
        return std::move(locked).take_error();

    Fd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (client.fd < 0)
        return path_error(socket_path, errno);
    if (::connect(client.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
        auto peer = peer_credentials(client.fd);
        if (!peer)
            return std::move(peer).take_error();
        // Checked before anything is sent, so the message does not reach another user's process.
        if (peer->uid != ::geteuid())
            return shell::make_error(socket_path.string() + ": the instance socket belongs to another user");
        if (peer->pid == ::getpid())
            return InstanceClaim{};
        if (auto sent = send_all(client.fd, message + "\n", socket_path); !sent)
            return std::move(sent).take_error();
        return InstanceClaim{nullptr, peer->pid};
    }
    // Saved at once, since later calls may overwrite errno.
    int connect_error = errno;
    if (connect_error == ECONNREFUSED) {
        // Left behind by a copy that ended without removing it; only a socket is ever removed.
        struct stat info {};
        if (::lstat(socket_path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode))
            return shell::make_error(socket_path.string() +
                                     ": something other than a socket is in its place");
        if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT)
            return path_error(socket_path, errno);
    } else if (connect_error != ENOENT) {
        return path_error(socket_path, connect_error);
    }

    Fd server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (server.fd < 0)
        return path_error(socket_path, errno);
    if (::bind(server.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return path_error(socket_path, errno);
    struct stat info {};
    // The socket refuses connections until listen, so narrowing the mode first leaves no moment in
    // which others could connect under the mode that bind gave it.
    if (::chmod(socket_path.c_str(), 0600) != 0 || ::lstat(socket_path.c_str(), &info) != 0 ||
        ::listen(server.fd, 16) != 0) {
        // From bind on the path is ours, so a failure takes it away again; errno is kept first
        // because unlink may change it.
        int code = errno;
        ::unlink(socket_path.c_str());
        return path_error(socket_path, code);
    }
    return InstanceClaim{
        std::make_unique<InstanceListener>(server.release(), socket_path, info.st_dev, info.st_ino),
        std::nullopt};
}

} // namespace platform
