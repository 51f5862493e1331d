/*
 * Reads the peer's credentials from the connected socket once, then judges them by the alternative
 * the check holds, either an exact pid or our own effective user, and returns every refusal as an
 * error text without writing to the socket.
 */
#include "rpc/pipe_server_check.h"

#include "platform/unix_socket.h"

#include <string>
#include <unistd.h>

namespace rpc {

shell::Result<void> verify_pipe_server(int socket_fd, const PipeServerCheck& check) {
    auto lookup = platform::socket_peer(socket_fd);
    // A failed lookup refuses under both checks, before pid or uid is read.
    if (lookup.error != 0)
        return shell::make_error("refusing to authenticate: cannot identify the process serving this pipe "
                                 "(getsockopt(SO_PEERCRED) "
                                 "failed, os error " +
                                 std::to_string(lookup.error) + ")");
    const auto pid = static_cast<std::uint32_t>(lookup.peer.pid);

    // Here the pid alone decides: a mismatch returns at once and never falls through to the user
    // comparison below.
    if (const auto* expected = std::get_if<ExpectPid>(&check)) {
        if (pid == expected->pid)
            return shell::ok();
        return shell::make_error(
            "refusing to authenticate: this pipe is served by pid " + std::to_string(pid) +
            ", not the sidecar we started (pid " + std::to_string(expected->pid) +
            "). Another process holds the pipe name \u2014 the transport token was NOT sent.");
    }
    // The kernel reports the server's user with its pid, so no process needs to be opened for it.
    if (lookup.peer.uid == ::geteuid())
        return shell::ok();
    return shell::make_error("refusing to authenticate: the process serving this pipe (pid " +
                             std::to_string(pid) +
                             ") runs as a different user. The transport token was NOT sent.");
}

} // namespace rpc
