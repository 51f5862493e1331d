#pragma once

// Child processes and other processes, held through pidfds so that a pid can never be confused with a
// later process that reuses it. Objects here are not synchronised: each is owned by one thread at a time
// (the sidecar's child sits in a slot under its own lock).

#include "base/result.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// How a process ended: an exit code, or the number of the signal that killed it.
struct ExitStatus {
    enum class Kind { Exited, Signaled };
    Kind kind = Kind::Exited;
    int code = 0;
    bool operator==(const ExitStatus&) const = default;
};

struct SpawnRequest {
    std::filesystem::path program;
    std::vector<std::string> args;          // after the program itself, which is argv[0]
    std::map<std::string, std::string> env; // the child's whole environment
    int stdout_fd = -1;
    int stderr_fd = -1;
};

class ChildProcess;

// Starts `program` directly (no shell) with stdin from /dev/null, stdout and stderr on the given
// descriptors, in a session of its own, with default signal handling and every other descriptor closed.
// The error is the os error text of the failed start.
shell::Result<ChildProcess> spawn_process(const SpawnRequest& request);

// A child this process started. Move-only; owns the pidfd. The child is reaped only by `wait`, so that while
// it is held its pid stays reserved even after it ended. Dropping an unreaped child closes the pidfd and
// leaves the zombie to this process's own end.
class ChildProcess {
public:
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    int pid() const { return m_pid; }

    // Whether the child has ended, without waiting and without reaping it. Nothing while it runs.
    shell::Result<std::optional<ExitStatus>> try_exit_status();
    // Sends SIGKILL through the pidfd; an already reaped child is left alone.
    std::error_code kill();
    // Blocks until the child has ended and reaps it.
    shell::Result<ExitStatus> wait();

private:
    friend shell::Result<ChildProcess> spawn_process(const SpawnRequest& request);
    ChildProcess(int pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}
    void close_handle();

    int m_pid = -1;
    int m_pidfd = -1;
    std::optional<ExitStatus> m_reaped;
};

// This process's environment as a map.
std::map<std::string, std::string> current_environment();

// A process that need not be our child, for orphan checks. Move-only; owns the pidfd.
class ProcessHandle {
public:
    // Opens `pid`; pids outside 1..2^31-1 are refused without a system call.
    static shell::Result<ProcessHandle> open(long long pid);
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    int pid() const { return m_pid; }
    // /proc/PID/exe, confirmed afterwards to belong to the process this handle holds.
    shell::Result<std::filesystem::path> image_path() const;
    // SIGKILL through the pidfd.
    std::error_code terminate() const;
    // True when the process ended within `timeout`.
    bool wait_for_exit(std::chrono::milliseconds timeout) const;

private:
    ProcessHandle(int pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}

    int m_pid = -1;
    int m_pidfd = -1;
};

} // namespace platform
