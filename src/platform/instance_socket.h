#pragma once

// The per-user single-instance socket. The first instance listens on it; a later one connects, hands
// over one line and ends. Claiming is serialised between processes by a lock file beside the socket.
// Objects belong to the thread that made them; the functions are thread-safe.

#include "base/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// The listening socket of the first instance; closing it does not remove the path (see release).
class InstanceListener {
public:
    InstanceListener(int fd, std::filesystem::path path, dev_t device, ino_t inode)
        : m_fd(fd), m_path(std::move(path)), m_device(device), m_inode(inode) {}
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    int fd() const { return m_fd; }
    const std::filesystem::path& path() const { return m_path; }
    // Takes the descriptor; the caller closes it.
    int release_fd();
    // Removes the socket's path when it is still ours, so that the next start becomes the first.
    void unlink_path();

private:
    int m_fd;
    std::filesystem::path m_path;
    dev_t m_device;
    ino_t m_inode;
};

struct InstanceClaim {
    // Set when this process is the first instance.
    std::unique_ptr<InstanceListener> listener;
    // Set when a running instance of this user took `message`; this process should end.
    std::optional<pid_t> handed_to;
};

// Connects to `socket_path`: a listener of our own user takes `message` plus a line feed; no listener
// (nothing there, or a stale socket refusing connections) means the socket is made anew and listened on.
// A listener in this very process is neither handed over to nor replaced: the claim then holds neither.
shell::Result<InstanceClaim> claim_instance(const std::filesystem::path& socket_path,
                                            const std::string& message);

// The connected peer's user and process, from SO_PEERCRED.
struct PeerCredentials {
    uid_t uid;
    pid_t pid;
};
shell::Result<PeerCredentials> peer_credentials(int fd);

} // namespace platform
