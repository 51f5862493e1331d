/*
 * Derives the socket path and token used for a launch, and operates on the child in the slot:
 * stopping it, reading its pid and wording its exit. The functions that touch the child lock the
 * slot's mutex themselves, so a caller must not already hold it. Both ways of stopping share one
 * routine and differ only in whether the slot is closed for good.
 */
#include "sidecar/sidecar_state.h"

#include "platform/os_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sidecar {
namespace {

bool is_ascii_kept(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !is_valid_utf8(value))
        return std::nullopt;
    // Copied at once, since a later change to the environment may invalidate the pointer. A
    // variable set to nothing gives an empty string, not nullopt.
    return std::string(value);
}

std::string sanitize_pipe_component(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (is_ascii_kept(c)) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        out.push_back('-');
        // A whole character becomes one hyphen; a stray byte counts as a character of its own.
        std::size_t length = shell::utf8_sequence_length(text, i);
        i += length == 0 ? 1 : length;
    }
    return out;
}

// For example, "org.example.Tool" with user "Ann B" gives "Tool-app-ann-b". Only the user part is
// sanitised and lower-cased; the identifier's tail is kept as it is, and without a dot the whole
// identifier is used.
std::string sidecar_pipe_component(std::string_view identifier, const std::optional<std::string>& username) {
    std::string user = sanitize_pipe_component(username ? *username : std::string("default"));
    for (char& c : user)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    auto dot = identifier.rfind('.');
    std::string_view tail = dot == std::string_view::npos ? identifier : identifier.substr(dot + 1);
    return std::string(tail) + "-app-" + user;
}

std::string sidecar_pipe_name(std::string_view identifier, const std::optional<std::string>& username,
                              const std::filesystem::path& runtime_dir) {
    return (runtime_dir / sidecar_pipe_component(identifier, username)).string();
}

shell::Result<std::string> new_transport_token() {
    std::array<std::uint8_t, 16> bytes{};
    // Failure returns here, so the zero-filled array never becomes a token.
    if (int error = rpc::random_bytes(bytes.data(), bytes.size()); error != 0)
        return shell::make_error("getrandom: " + platform::os_error_text(error));
    return format_uuid_v4(bytes);
}

std::string strip_verbatim_prefix(std::string_view path) {
    // The size check comes first because index 5 is read. "\\?\C:\x" has its colon there and
    // becomes "C:\x"; "\\?\UNC\x" has "N" there and stays whole.
    if (path.size() >= 6 && path.substr(0, 4) == "\\\\?\\" && path[5] == ':' && is_valid_utf8(path))
        return std::string(path.substr(4));
    return std::string(path);
}

// This overload and the next are needed because a string or a literal converts equally well to
// string_view and to path, which would make the call ambiguous.
std::string strip_verbatim_prefix(const std::string& path) {
    return strip_verbatim_prefix(std::string_view(path));
}

std::string strip_verbatim_prefix(const char* path) {
    return strip_verbatim_prefix(std::string_view(path));
}

std::filesystem::path strip_verbatim_prefix(const std::filesystem::path& path) {
    return std::filesystem::path(strip_verbatim_prefix(std::string_view(path.native())));
}

std::string exit_code_text(std::uint32_t code) {
    if (code & 0x80000000u) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%x", code);
        return std::string("exit code: ") + buffer;
    }
    return "exit code: " + std::to_string(code);
}

std::string exit_status_text(const platform::ExitStatus& status) {
    if (status.kind == platform::ExitStatus::Kind::Exited)
        return exit_code_text(static_cast<std::uint32_t>(status.code));
    std::string text = "signal: " + std::to_string(status.code);
    // An unknown signal number has no abbreviation and yields a null pointer, leaving just the
    // number; 9 gives "signal: 9 (SIGKILL)".
    if (const char* name = sigabbrev_np(status.code))
        text += std::string(" (SIG") + name + ")";
    return text;
}

namespace {

void stop_child(ChildSlot& slot, bool close) {
    std::lock_guard lock(slot.mutex);
    // Closing is sticky: a later plain stop passes false and cannot reopen the slot.
    slot.closed = slot.closed || close;
    std::optional<platform::ChildProcess> child = std::move(slot.child);
    slot.child.reset();
    if (!child)
        return;
    (void)child->kill();
    (void)child->wait();
    // Leaving scope closes the pidfd; the child had no other handles (its output went to a file).
}

} // namespace

void stop_sidecar(ChildSlot& slot) {
    stop_child(slot, false);
}

void close_child_slot(ChildSlot& slot) {
    stop_child(slot, true);
}

std::optional<int> child_pid(ChildSlot& slot) {
    std::lock_guard lock(slot.mutex);
    if (!slot.child)
        return std::nullopt;
    return slot.child->pid();
}

std::optional<std::string> child_exit_status(const SidecarState& state) {
    if (!state.child)
        return std::nullopt;
    std::lock_guard lock(state.child->mutex);
    if (!state.child->child)
        return std::nullopt;
    // The outer check covers a failed question, the inner one a child that is still running.
    auto status = state.child->child->try_exit_status();
    if (!status || !*status)
        return std::nullopt;
    return exit_status_text(**status);
}

std::string sidecar_log_hint(const SidecarState& state) {
    const auto& host = state.host_log_path;
    const auto& own = state.sidecar_log_path;
    if (host && own) {
        // When both logs are the same file, it is named once.
        if (*host == *own)
            return " See the sidecar log at " + *host + ".";
        return " Logs: " + *host + " (what the process printed) and " + *own + " (the sidecar's own).";
    }
    if (host)
        return " See the sidecar log at " + *host + ".";
    if (own)
        return " See the sidecar log at " + *own + ".";
    return "";
}

} // namespace sidecar
