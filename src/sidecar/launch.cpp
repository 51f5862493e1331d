/*
 * Starts the bundled sidecar as a child process with its output captured in a log file. The launch
 * first checks that the program files exist, then prepares the data and log folders, rotates the
 * log, deals with an orphan of an earlier run, and only then builds the environment and spawns.
 * Each step that the child depends on ends the launch with an error text when it fails. The App
 * form merely gathers the inputs, so the launch itself works from explicit values.
 */
#include "sidecar/launch.h"

#include "platform/folders.h"
#include "platform/os_error.h"
#include "sidecar/sidecar_state.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sidecar {
namespace {

// Closes a descriptor when the launch leaves scope, whatever the outcome.
class FileDescriptor {
public:
    // A negative descriptor means there is nothing to close, so a failed open can be wrapped first
    // and tested afterwards.
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The error code is passed by value, so errno is read at the call, before building the text here
// can change it.
std::string path_error(const std::filesystem::path& path, int code) {
    return path.string() + ": " + platform::os_error_text(code);
}

} // namespace

std::filesystem::path bundled_node(const std::filesystem::path& resources) {
    return resources / "node";
}

std::filesystem::path bundled_script(const std::filesystem::path& resources) {
    return resources / "sidecar" / "src" / "sidecar.mjs";
}

// Folder lookups are passed on as results, failed or not; launch_sidecar reports a failure when it
// reaches the step that needs the folder. Without registered switches the environment hook is null
// and gets skipped.
LaunchEnvironment launch_environment(const shell::App& app) {
    auto switches = app.try_state<HostEnvironmentSwitches>();
    return LaunchEnvironment{
        app.resource_dir(),
        app.app_data_dir(),
        app.app_log_dir(),
        app.context().config.version,
        platform::current_environment(),
        switches ? switches->apply : nullptr,
    };
}

shell::Result<LaunchedSidecar> launch_sidecar(shell::App& app, const std::string& socket_path,
                                              const std::string& token) {
    return launch_sidecar(launch_environment(app), socket_path, token);
}

shell::Result<LaunchedSidecar> launch_sidecar(const LaunchEnvironment& environment,
                                              const std::string& socket_path, const std::string& token) {
    if (!environment.resource_dir)
        return shell::make_error(environment.resource_dir.error());
    std::filesystem::path resources = strip_verbatim_prefix(*environment.resource_dir);
    std::filesystem::path node = bundled_node(resources);
    std::filesystem::path script = bundled_script(resources);

    // Checked before any folder is created or the log rotated, so a build without the sidecar
    // leaves the previous capture in place.
    struct stat info {};
    if (::stat(node.c_str(), &info) != 0 || ::stat(script.c_str(), &info) != 0)
        return shell::make_error("no bundled sidecar at " + node.string() + " / " + script.string() +
                                 " \u2014 was this built via scripts/build-sidecar.mjs? (for a dev run, set "
                                 "TAVRELIN_SOCKET and start the sidecar yourself)");

    if (!environment.data_dir)
        return shell::make_error(environment.data_dir.error());
    std::filesystem::path data = strip_verbatim_prefix(*environment.data_dir);
    if (auto made = platform::create_private_folders(data); !made)
        return std::move(made).take_error();

    if (!environment.log_dir)
        return shell::make_error(environment.log_dir.error());
    const std::filesystem::path& logs = *environment.log_dir;
    if (auto made = platform::create_private_folders(logs); !made)
        return std::move(made).take_error();

    std::filesystem::path log_file = logs / "sidecar.log";
    // The first launch has nothing to rotate; a failed rename only costs the previous capture.
    (void)::rename(log_file.c_str(), (logs / "sidecar.log.prev").c_str());
    // O_TRUNC matters when the rename failed and the old file is still there. O_CLOEXEC keeps this
    // descriptor from leaking into other programs the app starts, and 0600 limits a newly created
    // log to its owner.
    FileDescriptor out(::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return shell::make_error(path_error(log_file, errno));

    // Runs once the log is open, so that its outcome can be recorded, and before the spawn, so
    // that the line stands above the new child's output. A failed write is ignored because it
    // costs only that line.
    if (auto line = reap_orphaned_sidecar(data, socket_path, node, environment.orphan_exit_wait)) {
        std::string text = "host (before starting the sidecar): " + *line + "\n";
        (void)!::write(out.get(), text.data(), text.size());
    }

    // Both streams share one file position, so the child's stdout and stderr interleave in order.
    FileDescriptor err(::fcntl(out.get(), F_DUPFD_CLOEXEC, 3));
    // errno still holds the fcntl failure here, as nothing has run in between that could change
    // it.
    if (err.get() < 0)
        return shell::make_error(platform::os_error_text(errno));

    // A copy, so the launch settings added below stay out of the caller's environment.
    std::map<std::string, std::string> env = environment.host_environment;
    env["TAVRELIN_SOCKET"] = socket_path;
    env["TAVRELIN_TOKEN"] = token;
    env["TAVRELIN_DATA_DIR"] = data.string();
    // The hook runs after the socket, token and data folder are set, and before the version is.
    if (environment.apply_host_env)
        environment.apply_host_env(env);
    // Set after the hook, so this value replaces one already present under the same name.
    env["TAVRELIN_APP_VERSION"] = environment.app_version;

    // Both descriptors stay open until this function returns, which covers the whole spawn; after
    // that the host's own copies are closed on success and failure alike.
    auto child =
        platform::spawn_process(platform::SpawnRequest{node, {script.string()}, env, out.get(), err.get()});
    if (!child)
        return shell::make_error(node.string() + ": " + child.error());
    // The log path goes back with the process, so the caller knows which file holds this child's
    // output.
    return LaunchedSidecar{std::move(*child), log_file.string()};
}

} // namespace sidecar
