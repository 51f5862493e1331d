#include "platform/file_watch.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// The folder is watched only for its entries, so that other files written there queue nothing; what is
// written to the file itself is reported by the file's own watch, whichever name it was written through.
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kFolderGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::filesystem::path folder_of(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? "." : folder;
}

} // namespace

FileWatch::FileWatch()
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_stop_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (m_fd >= 0 && m_stop_fd >= 0)
        m_waiter = std::thread([this] { wait_for_reports(); });
    else if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1)); // without the thread, every question reads the file
}

FileWatch::~FileWatch() {
    if (m_waiter.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_taken.notify_one();
        std::uint64_t one = 1;
        (void)!::write(m_stop_fd, &one, sizeof one);
        m_waiter.join();
    }
    for (int fd : {m_fd, m_stop_fd})
        if (fd >= 0)
            ::close(fd);
}

void FileWatch::wait_for_reports() {
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_taken.wait(lock, [&] { return m_stopping || !m_pending.load(); });
            if (m_stopping)
                return;
        }
        pollfd ready[2] = {{m_fd, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0)
            continue;
        if (ready[1].revents)
            return;
        if (ready[0].revents) {
            std::lock_guard lock(m_mutex);
            m_pending.store(true);
        }
    }
}

void FileWatch::watch(const std::filesystem::path& path) {
    for (int* watch : {&m_folder_watch, &m_file_watch})
        if (*watch >= 0)
            ::inotify_rm_watch(m_fd, std::exchange(*watch, -1));
    m_path = path;
    m_name = path.filename().string();
    m_trusted = false;
}

bool FileWatch::arm_folder() {
    if (m_folder_watch >= 0)
        return true;
    m_folder_watch = ::inotify_add_watch(m_fd, folder_of(m_path).c_str(), kFolderEvents);
    return m_folder_watch >= 0;
}

bool FileWatch::arm_file() {
    // The same file keeps its watch; a file renamed into place gets one of its own.
    int watch = ::inotify_add_watch(m_fd, m_path.c_str(), kFileEvents);
    int failure = errno;
    if (watch >= 0 && watch == m_folder_watch) {
        // A link back to the folder itself: that watch just lost its folder events, so it gets them back,
        // and nothing is trusted while the file is the folder.
        ::inotify_add_watch(m_fd, folder_of(m_path).c_str(), kFolderEvents);
        watch = -1;
        failure = EISDIR;
    }
    if (m_file_watch >= 0 && m_file_watch != watch)
        ::inotify_rm_watch(m_fd, m_file_watch);
    m_file_watch = watch;
    if (watch >= 0)
        return true;
    // No file there at all: its arrival is an entry of the folder. A link that leads nowhere may start
    // leading somewhere without any report, so it is never trusted.
    struct stat entry {};
    return failure == ENOENT && ::lstat(m_path.c_str(), &entry) != 0 && errno == ENOENT;
}

bool FileWatch::drain() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        ssize_t size = ::read(m_fd, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return changed;
        if (size <= 0) {
            m_trusted = false;
            return true;
        }
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->wd == m_folder_watch && event->len > 0 && m_name != event->name)
                continue;
            if (event->wd == m_folder_watch && (event->mask & kFolderGone)) {
                // A folder moved away keeps its watch, but the path no longer leads into it.
                if (!(event->mask & IN_IGNORED))
                    ::inotify_rm_watch(m_fd, m_folder_watch);
                m_folder_watch = -1;
            } else if (event->wd == m_file_watch && (event->mask & IN_IGNORED)) {
                m_file_watch = -1;
            }
            // Also a report of an earlier watch, or an overflowed queue: read the file again to be sure.
            changed = true;
        }
    }
}

bool FileWatch::may_have_changed() {
    if (m_fd < 0)
        return true;
    if (m_trusted && !m_pending.load())
        return false;
    bool changed = drain() || !m_trusted;
    {
        // A report queued after the drain wakes the thread again at once.
        std::lock_guard lock(m_mutex);
        m_pending.store(false);
    }
    m_taken.notify_one();
    if (!changed)
        return false;
    // Watches are set before the caller reads, so that whatever changes during the read is reported.
    m_trusted = arm_folder();
    m_trusted = arm_file() && m_trusted;
    return true;
}

} // namespace platform
