#pragma once

// Tells whether one file may have changed since it was last asked, without looking at the file. The kernel
// reports every change of the file's entry in its folder (written, replaced by a rename, removed, created)
// and of the file it leads to (written or touched through any name or link); asking only takes what was
// reported so far, one system call that reads nothing from the disk. A change made before the question is
// always seen by it. Not thread-safe: its owner serialises the calls.

#include <filesystem>
#include <string>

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

    // False only when the file surely did not change since the last call that answered true (or since
    // watch, which counts as one). True after any report about it, after its folder moved or went away,
    // after the kernel's queue overflowed, and for as long as a watch cannot be set (no folder yet, a link
    // that leads nowhere, no watches left). The caller reads the file after a true answer; a change during
    // that read is seen by the next call.
    bool may_have_changed();

private:
    bool arm_folder();
    // Follows the entry to the file it leads to; false when that cannot be watched although the entry is
    // there (then nothing can be trusted).
    bool arm_file();
    // Takes every report so far; true when one concerns the file.
    bool drain();

    int m_fd = -1;
    int m_folder_watch = -1;
    int m_file_watch = -1;
    bool m_trusted = false; // the last true answer set both watches that were needed
    std::filesystem::path m_path;
    std::string m_name; // the file's name within its folder
};

} // namespace platform
