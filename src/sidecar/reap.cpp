#include "sidecar/reap.h"

#include "platform/process.h"
#include "platform/regular_file.h"
#include "platform/unix_socket.h"
#include "base/json_text.h"

#include <unistd.h>

namespace sidecar {
namespace {

// The file as the sidecar writes it is under 200 bytes; a far larger one is not its.
constexpr std::uint64_t kMaxPidFileBytes = 16 * 1024;

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Whether `pid` is the process listening on `socket_path`. The pid file and the image alone prove nothing:
// the sidecar never removes its file, and a pid reused by any other Node program of the user would pass.
bool serves_socket(int pid, const std::string& socket_path) {
    auto connection = platform::connect_unix_stream(socket_path);
    if (!connection)
        return false;
    auto server = platform::socket_peer(connection.fd);
    ::close(connection.fd);
    return server.error == 0 && server.peer.pid == pid;
}

} // namespace

bool same_executable(const std::filesystem::path& image, const std::filesystem::path& node) {
    std::error_code image_error, node_error;
    auto canonical_image = std::filesystem::canonical(image, image_error);
    auto canonical_node = std::filesystem::canonical(node, node_error);
    if (!image_error && !node_error)
        return canonical_image == canonical_node;
    return equal_ignoring_ascii_case(image.string(), node.string());
}

std::optional<PidFileRecord> read_pid_file_text(std::string_view text) {
    // One JSON value with white space around it and nothing else; the parser would skip a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;
    shell::Json file = shell::parse_json(text);
    if (file.is_discarded() || !file.is_object())
        return std::nullopt;
    auto pid_entry = file.find("pid");
    auto socket_entry = file.find("socketPath");
    // Only a plain non-negative integer counts: no sign, fraction or exponent, no string.
    if (pid_entry == file.end() || !pid_entry->is_number_unsigned())
        return std::nullopt;
    if (socket_entry == file.end() || !socket_entry->is_string())
        return std::nullopt;
    std::uint64_t pid = pid_entry->get<std::uint64_t>();
    if (pid > 0xFFFFFFFFull)
        return std::nullopt;
    return PidFileRecord{static_cast<std::uint32_t>(pid), socket_entry->get<std::string>()};
}

std::optional<std::string> reap_orphaned_sidecar(const std::filesystem::path& data_dir,
                                                 const std::string& socket_path,
                                                 const std::filesystem::path& node,
                                                 std::chrono::milliseconds exit_wait) {
    auto text = platform::read_small_file(data_dir / "sidecar.pid", kMaxPidFileBytes);
    if (!text)
        return std::nullopt;
    auto record = read_pid_file_text(*text);
    if (!record || record->socket_path != socket_path)
        return std::nullopt;
    std::uint64_t pid = record->pid;

    // Held through a pidfd from here on, so whatever is checked and signalled is one and the same process.
    auto process = platform::ProcessHandle::open(static_cast<long long>(pid));
    if (!process)
        return std::nullopt;
    auto image = process->image_path();
    if (!image)
        return std::nullopt;

    std::string pid_text = std::to_string(pid);
    if (!same_executable(*image, node))
        return "stale sidecar.pid names pid " + pid_text + ", which is running " + image->string() +
               " and not our bundled Node (" + node.string() +
               ") \u2014 left alone; the pid was almost certainly reused";

    // Our Node, but not the one holding the endpoint (or nothing holds it): nothing to reap and nothing to
    // report.
    if (!serves_socket(process->pid(), socket_path))
        return std::nullopt;

    if (std::error_code error = process->terminate())
        return "a previous sidecar (pid " + pid_text +
               ") is still holding the endpoint and could not be stopped (os error " +
               std::to_string(error.value()) + ") \u2014 this launch will not be able to bind";
    if (process->wait_for_exit(exit_wait))
        return "reaped an orphaned sidecar (pid " + pid_text +
               ") that outlived the app that started it \u2014 it was still holding the endpoint";
    return "asked an orphaned sidecar (pid " + pid_text + ") to stop but it had not exited after " +
           std::to_string(exit_wait.count()) + "ms \u2014 this launch may still fail to bind";
}

} // namespace sidecar
