#include "support/process_harness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrelin-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? std::filesystem::path(made) : std::filesystem::path();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Process::Process(std::vector<std::string> argv, std::map<std::string, std::string> env,
                 const std::filesystem::path& out_dir, const std::string& name)
    : m_stdout(out_dir / (name + ".stdout")), m_stderr(out_dir / (name + ".stderr")) {
    std::vector<std::string> env_lines;
    for (const auto& [k, v] : env)
        env_lines.push_back(k + "=" + v);
    std::vector<char*> cargv, cenv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : env_lines)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);
    int out = open(m_stdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open(m_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    m_pid = fork();
    if (m_pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(err, 2);
        setpgid(0, 0);
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    close(out);
    close(err);
}

Process::~Process() {
    kill_and_wait();
}

bool Process::running() {
    if (m_status || m_pid <= 0)
        return false;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = status;
        return false;
    }
    return true;
}

std::optional<int> Process::wait_for_exit(std::chrono::milliseconds timeout) {
    wait_until([&] { return !running(); }, timeout, std::chrono::milliseconds(20));
    return m_status;
}

void Process::signal(int sig) {
    if (running())
        ::kill(m_pid, sig);
}

void Process::kill_and_wait() {
    if (m_pid <= 0 || m_status)
        return;
    if (running()) {
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
    }
    int status = 0;
    if (!m_status && waitpid(m_pid, &status, 0) == m_pid)
        m_status = status;
}

bool Process::wait_for_output(const std::string& text, std::chrono::milliseconds timeout, bool from_stderr) {
    return wait_until(
        [&] { return (from_stderr ? stderr_text() : stdout_text()).find(text) != std::string::npos; },
        timeout);
}

std::map<std::string, std::string> base_env(const std::filesystem::path& home) {
    std::map<std::string, std::string> env;
    const char* path = std::getenv("PATH");
    env["PATH"] = path ? path : "/usr/local/bin:/usr/bin:/bin";
    env["HOME"] = home.string();
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_STATE_HOME"] = (home / "state").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_CACHE_HOME"] = (home / "cache").string();
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    env["XDG_RUNTIME_DIR"] = (home / "runtime").string();
    env["LANG"] = "C.UTF-8";
    // WebKit's sandbox cannot start as root inside the test container.
    env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1";
    env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1";
    env["NO_AT_BRIDGE"] = "1";
    return env;
}

namespace {

// The socket file can be a dead server's while the new one is still starting; only a connection that is
// accepted says the display can be opened.
bool accepts_connections(const std::string& socket_path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
    bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return accepted;
}

} // namespace

Xvfb::Xvfb() {
    for (int n = 90; n < 140; ++n) {
        // A lock left by a server that is gone does not hold the display: Xvfb replaces it itself.
        std::string lock = read_file("/tmp/.X" + std::to_string(n) + "-lock");
        pid_t owner = static_cast<pid_t>(std::atoi(lock.c_str()));
        bool held = !lock.empty() && (owner <= 0 || ::kill(owner, 0) == 0 || errno == EPERM);
        if (held || (lock.empty() && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))))
            continue;
        m_display = ":" + std::to_string(n);
        auto env = base_env(m_dir.path());
        // Without -noreset the server resets whenever its last client leaves (a probe of the test, a host
        // that quit), and a host connecting during the reset cannot open the display.
        m_process = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/Xvfb", m_display, "-screen",
                                                                       "0", "1600x1000x24", "-nolisten",
                                                                       "tcp", "-noreset"},
                                              env, m_dir.path(), "xvfb");
        // Tests start displays in parallel: another server may win this number between the check above and
        // the start, and its socket would look like ours. The display is ours only once its lock names us.
        auto ours = [&] {
            return std::atoi(read_file("/tmp/.X" + std::to_string(n) + "-lock").c_str()) ==
                       m_process->pid() &&
                   accepts_connections("/tmp/.X11-unix/X" + std::to_string(n));
        };
        bool up = wait_until([&] { return ours() || !m_process->running(); }, std::chrono::seconds(30));
        up = up && ours();
        if (up && m_process->running())
            return;
        m_process.reset();
    }
}

Xvfb::~Xvfb() {
    stop();
}

void Xvfb::stop() {
    // A terminated server removes its lock and socket; a killed one would leave them behind.
    if (m_process) {
        m_process->signal(SIGTERM);
        m_process->wait_for_exit(std::chrono::seconds(5));
    }
    m_process.reset();
}

std::string run_capture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                        std::chrono::milliseconds timeout) {
    TempDir dir;
    Process process(argv, env, dir.path(), "capture");
    process.wait_for_exit(timeout);
    return process.stdout_text();
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
}

} // namespace testing_support
