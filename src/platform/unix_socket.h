#pragma once

// Client side of a Unix-domain stream socket, and the credentials of the process serving it. Plain calls
// that never block (the socket is non-blocking from the start); safe on any thread.

#include <string>
#include <sys/types.h>

namespace platform {

// A connected, non-blocking, close-on-exec socket, or the errno of the failure. EAGAIN means the
// server's backlog is full (busy); ENOENT and ECONNREFUSED mean nobody serves the path. A path too long
// for sockaddr_un fails with ENAMETOOLONG.
struct UnixConnect {
    int fd = -1;
    int error = 0;
    explicit operator bool() const { return fd >= 0; }
};

UnixConnect connect_unix_stream(const std::string& path);

struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// The process that listens on the other end of a connected socket (SO_PEERCRED), or the errno.
struct PeerLookup {
    PeerCredentials peer;
    int error = 0;
};

PeerLookup socket_peer(int fd);

} // namespace platform
