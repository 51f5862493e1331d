#include "platform/unix_socket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

UnixConnect connect_unix_stream(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name must fit with its terminating NUL; a shortened path would reach another socket.
    if (path.find('\0') != std::string::npos)
        return {-1, EINVAL};
    if (path.size() >= sizeof address.sun_path)
        return {-1, ENAMETOOLONG};
    if (path.empty())
        return {-1, ENOENT};
    std::memcpy(address.sun_path, path.data(), path.size());

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {-1, errno};
    // Non-blocking, so a full backlog answers EAGAIN at once instead of blocking the thread.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        ::close(fd);
        return {-1, error};
    }
    return {fd, 0};
}

PeerLookup socket_peer(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return {{}, errno};
    return {{credentials.pid, credentials.uid}, 0};
}

} // namespace platform
