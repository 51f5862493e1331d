/*
 * Starts children and holds processes through pidfds, so a signal or wait reaches the process
 * first opened even if its number is reused. spawn_process turns a request into a running child
 * and hands it over as a ChildProcess, whose wait stores the exit status that its other calls then
 * consult before touching the kernel. ProcessHandle holds a process that may belong to someone
 * else, so it can see the end but gets no exit status. In both types a pidfd of -1 marks an object
 * that owns nothing.
 */
#include "platform/process.h"

#include "platform/os_error.h"

// This glibc's pidfd header lacks the C linkage wrapper.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::error_code last_error() {
    return std::error_code(errno, std::system_category());
}

// Needs a zeroed `info`: waitid with WNOHANG also succeeds while the child runs, and si_pid 0 is
// what tells that case apart. An exit with code 3 gives Exited and 3; a death by SIGKILL gives
// Signaled and 9, and one with a core dump is Signaled too.
std::optional<ExitStatus> status_of(const siginfo_t& info) {
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ExitStatus{ExitStatus::Kind::Exited, info.si_status};
    return ExitStatus{ExitStatus::Kind::Signaled, info.si_status};
}

// Owns the spawn attributes and file actions for the length of one spawn.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

} // namespace

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(other.m_pid), m_pidfd(other.m_pidfd), m_reaped(other.m_reaped) {
    other.m_pid = -1;
    other.m_pidfd = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    // Without this test a self-assignment would close the pidfd and then keep -1 in its place.
    if (this != &other) {
        close_handle();
        m_pid = other.m_pid;
        m_pidfd = other.m_pidfd;
        m_reaped = other.m_reaped;
        other.m_pid = -1;
        other.m_pidfd = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    close_handle();
}

// Closing neither kills nor reaps the child. The reset to -1 makes a second call harmless.
void ChildProcess::close_handle() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    m_pidfd = -1;
}

shell::Result<std::optional<ExitStatus>> ChildProcess::try_exit_status() {
    // After wait has reaped the child the kernel no longer knows it, so the stored status is the
    // only answer left.
    if (m_reaped)
        return std::optional<ExitStatus>(m_reaped);
    if (m_pidfd < 0)
        return shell::make_error(os_error_text(EBADF));
    siginfo_t info{};
    // WNOWAIT keeps the ended child unreaped, so its pid is not handed to another process while we hold it.
    if (waitid(P_PIDFD, static_cast<id_t>(m_pidfd), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return shell::make_error(os_error_text(errno));
    return status_of(info);
}

// Only sends the signal and does not wait for the end; wait is still needed to reap the child.
std::error_code ChildProcess::kill() {
    if (m_reaped || m_pidfd < 0)
        return {};
    if (pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0) != 0)
        return last_error();
    return {};
}

shell::Result<ExitStatus> ChildProcess::wait() {
    if (m_reaped)
        return *m_reaped;
    if (m_pidfd < 0)
        return shell::make_error(os_error_text(EBADF));
    siginfo_t info{};
    int rc;
    do {
        rc = waitid(P_PIDFD, static_cast<id_t>(m_pidfd), &info, WEXITED);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return shell::make_error(os_error_text(errno));
    auto status = status_of(info);
    if (!status)
        return shell::make_error(os_error_text(ECHILD));
    // From here the pid may be reused, and the stored status keeps kill from signalling and a
    // second wait from blocking.
    m_reaped = status;
    return *status;
}

shell::Result<ChildProcess> spawn_process(const SpawnRequest& request) {
    std::string program = request.program.string();
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), request.args.begin(), request.args.end());
    // The pointers are taken only once argv_text is complete, since growing it could move the
    // strings they point into. The same holds for env_text and envp, and both arrays must end in a
    // null pointer.
    std::vector<char*> argv;
    for (auto& arg : argv_text)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (const auto& [key, value] : request.env)
        env_text.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : env_text)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The calls below only record steps; the child carries them out in this order before the
    // program starts.
    SpawnSetup setup;
    // The output descriptors go first: one may be 0 itself (a host started with stdin closed), which the
    // open of /dev/null would otherwise replace before it was copied.
    posix_spawn_file_actions_adddup2(&setup.actions, request.stdout_fd, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, request.stderr_fd, 2);
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    // Whatever else this process holds (GTK, WebKit, sockets) must not leak into the child.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    // Blocked and ignored signals would otherwise be inherited across exec. SIGKILL and SIGSTOP
    // are left out because their handling cannot be changed.
    sigset_t empty, all;
    sigemptyset(&empty);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&setup.attributes, &empty);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    // The mask and the default set take effect only through these flags.
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno.
    if (int rc =
            posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
        rc != 0)
        return shell::make_error(os_error_text(rc));

    // Nobody else reaps this pid (we never wait for -1), so it cannot be reused before the pidfd is open.
    int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0) {
        // Saved first, as the calls below may overwrite errno. The child is killed and reaped so
        // that none runs on without an owner.
        int error = errno;
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return shell::make_error(os_error_text(error));
    }
    return ChildProcess(pid, pidfd);
}

std::map<std::string, std::string> current_environment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text(*entry);
        auto equals = text.find('=');
        // Entries without a name or without "=" are skipped. "A=b=c" splits at the first "=" into
        // "A" and "b=c", and of two entries with one name the first stays.
        if (equals == std::string::npos || equals == 0)
            continue;
        env.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return env;
}

shell::Result<ProcessHandle> ProcessHandle::open(long long pid) {
    // A wider value would wrap into a negative pid_t, which the kernel reads as a process group.
    if (pid < 1 || pid > INT_MAX)
        return shell::make_error("pid " + std::to_string(pid) + " is out of range");
    int pidfd = pidfd_open(static_cast<pid_t>(pid), 0);
    if (pidfd < 0)
        return shell::make_error(os_error_text(errno));
    return ProcessHandle(static_cast<int>(pid), pidfd);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept : m_pid(other.m_pid), m_pidfd(other.m_pidfd) {
    other.m_pid = -1;
    other.m_pidfd = -1;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
    if (this != &other) {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        m_pid = other.m_pid;
        m_pidfd = other.m_pidfd;
        other.m_pid = -1;
        other.m_pidfd = -1;
    }
    return *this;
}

ProcessHandle::~ProcessHandle() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

// Signal 0 delivers nothing and only tests that the process exists. If pid 500 ended and was
// reused before the link was read, the path is the newcomer's, but the signal through the old
// pidfd fails and the path is dropped.
shell::Result<std::filesystem::path> ProcessHandle::image_path() const {
    std::error_code ec;
    auto image = std::filesystem::read_symlink("/proc/" + std::to_string(m_pid) + "/exe", ec);
    if (ec)
        return shell::make_error(os_error_text(ec.value()));
    // The link was read by pid; if the process we hold had ended before, the pid may name a newcomer.
    if (pidfd_send_signal(m_pidfd, 0, nullptr, 0) != 0)
        return shell::make_error(os_error_text(errno));
    return image;
}

// Returns without waiting for the end; wait_for_exit can follow.
std::error_code ProcessHandle::terminate() const {
    if (pidfd_send_signal(m_pidfd, SIGKILL, nullptr, 0) != 0)
        return last_error();
    return {};
}

// A pidfd turns readable when its process ends, which poll can see without reaping. The deadline
// is set once, so a 1000 ms wait interrupted after 400 ms goes on for about 600. False also covers
// a failed poll.
bool ProcessHandle::wait_for_exit(std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd entry{m_pidfd, POLLIN, 0};
        // Held at 0 or above because poll takes a negative timeout as no limit; a timeout of 0
        // still checks once.
        int rc = poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (rc > 0)
            return true;
        if (rc == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

} // namespace platform
