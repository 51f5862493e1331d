#pragma once

// Tells whether one file may have changed since it was last asked, without looking at the file. The kernel
// reports every change of the file's entry in its folder (written, replaced by a rename, removed, created)
// and of the file it leads to (written or touched through any name or link); a thread of the watch waits
// for those reports, so that asking costs no system call while there is none. A change is seen by the
// questions after its report reached that thread, microseconds after the change. The calls other than
// the constructor and destructor are serialised by the owner.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class FileWatch {
public:
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches `path` from now on, instead of whatever it watched before.
    void watch(const std::filesystem::path& path);
    const std::filesystem::path& path() const { return m_path; }

    // False only when no report about the file arrived since the last call that answered true (or since
    // watch, which counts as one). True after any report about it, after its folder moved or went away,
    // after the kernel's queue overflowed, and for as long as a watch cannot be set (no folder yet, a link
    // that leads nowhere, no watches left). The caller reads the file after a true answer; a change during
    // that read is reported to a later call.
    bool may_have_changed();

private:
    bool arm_folder();
    // Follows the entry to the file it leads to; false when that cannot be watched although the entry is
    // there (then nothing can be trusted).
    bool arm_file();
    // Takes every report so far; true when one concerns the file.
    bool drain();
    // The waiting thread: marks reports as pending and waits until they were taken.
    void wait_for_reports();

    int m_fd = -1;
    int m_folder_watch = -1;
    int m_file_watch = -1;
    bool m_trusted = false; // the last true answer set both watches that were needed
    std::filesystem::path m_path;
    std::string m_name; // the file's name within its folder

    int m_stop_fd = -1;                 // an eventfd that ends the waiting thread
    std::atomic<bool> m_pending{false}; // reports wait in the queue (set by the thread, cleared by drain)
    std::mutex m_mutex;                 // with m_taken: the thread waits until pending reports were taken
    std::condition_variable m_taken;
    bool m_stopping = false; // under m_mutex
    std::thread m_waiter;
};

} // namespace platform
