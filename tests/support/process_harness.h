#pragma once

// Real processes for integration tests: a private temp folder, a private Xvfb display, and a child
// process whose output is captured to files. Every wait is bounded.

#include <chrono>
#include <functional>
#include <memory>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string read_file(const std::filesystem::path& path);

class Process {
public:
    // Starts `argv` with `env` as its whole environment; stdout and stderr go to files in `out_dir`.
    Process(std::vector<std::string> argv, std::map<std::string, std::string> env,
            const std::filesystem::path& out_dir, const std::string& name = "child");
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    // Waits for the exit status (as from waitpid); nothing when `timeout` passed first.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
    void signal(int sig);
    void kill_and_wait();
    std::string stdout_text() const { return read_file(m_stdout); }
    std::string stderr_text() const { return read_file(m_stderr); }
    // Polls stdout (or stderr) until it contains `text`.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds timeout, bool from_stderr = false);

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::filesystem::path m_stdout, m_stderr;
};

// The environment a test child gets by default: PATH, plus HOME and XDG folders inside `home`.
std::map<std::string, std::string> base_env(const std::filesystem::path& home);

class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    bool ok() const { return m_process != nullptr; }
    const std::string& display() const { return m_display; }
    // Ends the server, as at the end of a session: its clients lose their connection.
    void stop();

private:
    TempDir m_dir;
    std::string m_display;
    std::unique_ptr<Process> m_process;
};

// Runs a shell-free command and returns its stdout (for xwininfo, xprop and the like).
std::string run_capture(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step = std::chrono::milliseconds(50));

} // namespace testing_support
