#pragma once

// Orphan reaping: a sidecar that outlived the host that started it still holds the socket, so before every
// launch the pid file it keeps is checked and such an orphan is killed. Blocking; runs on the launching
// thread and keeps no state.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sidecar {

inline constexpr std::chrono::milliseconds kOrphanExitWait{5000};

// Reads sidecar.pid in `data_dir`; when it names a live process that runs `node` and is the one listening
// on `socket_path` (the peer of a connection to it), kills it and waits up to `exit_wait` for its end.
// Returns the one report line, or nothing when the file is absent, malformed, names another socket, a
// process that cannot be opened, or our Node not serving the socket.
std::optional<std::string> reap_orphaned_sidecar(const std::filesystem::path& data_dir,
                                                 const std::string& socket_path,
                                                 const std::filesystem::path& node,
                                                 std::chrono::milliseconds exit_wait = kOrphanExitWait);

// What sidecar.pid says: the pid and the socket of the sidecar that wrote it.
struct PidFileRecord {
    std::uint32_t pid = 0;
    std::string socket_path;
};

// Reads the file's text: one JSON object with an integer `pid` in 0..2^32-1 and a string `socketPath`;
// nothing for anything else.
std::optional<PidFileRecord> read_pid_file_text(std::string_view text);

// Whether `image` and `node` are the same executable: their canonical paths when both resolve, else the
// texts compared without regard to ASCII letter case.
bool same_executable(const std::filesystem::path& image, const std::filesystem::path& node);

} // namespace sidecar
