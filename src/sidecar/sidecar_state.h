#pragma once

// The host's one record about the agent runtime (the sidecar) and the small operations on its child.
//
// Threads: SidecarState is built once on the UI thread by the setup hook and then shared, read-only, by
// every thread; only its three cells change, each under its own lock. Lock order: the client cell's
// asynchronous lock first, then ChildSlot::mutex; RestartBudget::mutex is never held together with the
// child slot.

#include "platform/process.h"
#include "rpc/client_cell.h"
#include "base/utf8.h"
#include "rpc/uuid.h"
#include "base/result.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace sidecar {

// The running sidecar, if any. A child is put in only by a successful launch and taken out only by
// stop_sidecar, sidecar_restart and an automatic relaunch; an ended child stays until then.
// Once the application exits the slot is closed for good: a restart or relaunch that reaches it later
// launches nothing, so no child outlives the host.
struct ChildSlot {
    std::mutex mutex;
    std::optional<platform::ChildProcess> child;
    bool closed = false;
};

// Bookkeeping of automatic restarts: when the last launch happened (wall clock) and how many early exits
// came in a row.
struct RestartBudget {
    std::mutex mutex;
    std::optional<std::chrono::system_clock::time_point> last_start;
    std::uint32_t attempt = 0;
};

struct SidecarState {
    std::string socket_path;
    std::optional<std::string> token;
    std::optional<std::string> spawn_error;
    std::optional<std::string> host_log_path;
    std::optional<std::string> sidecar_log_path;
    std::shared_ptr<rpc::ClientCell> client;
    std::shared_ptr<ChildSlot> child;
    std::shared_ptr<RestartBudget> restart_budget;
    bool spawned_by_app = false;
};

// Well-formed UTF-8, as the pipe reader checks it.
using shell::is_valid_utf8;
// An environment variable that is set and valid text; nothing otherwise.
std::optional<std::string> env_text(const char* name);

// One output character per input character: ASCII letters, digits, "_" and "-" stay, everything else
// (a blank, a dot, any non-ASCII character however many bytes it takes) becomes "-".
std::string sanitize_pipe_component(std::string_view text);
// "<last label of the identifier>-app-<user part>", the user part being `username` (or "default" when
// absent) sanitised and lower-cased in ASCII.
std::string sidecar_pipe_component(std::string_view identifier, const std::optional<std::string>& username);
// The socket path the sidecar serves: the component under the per-user runtime folder.
std::string sidecar_pipe_name(std::string_view identifier, const std::optional<std::string>& username,
                              const std::filesystem::path& runtime_dir);

// A version 4 UUID in its 36-character lower-case form, made from 16 bytes.
using rpc::format_uuid_v4;
// A fresh transport token from the kernel's random source.
shell::Result<std::string> new_transport_token();

// Drops a leading "\\?\" before a drive letter and colon; any other text is returned unchanged.
std::string strip_verbatim_prefix(std::string_view path);
std::string strip_verbatim_prefix(const std::string& path);
std::string strip_verbatim_prefix(const char* path);
std::filesystem::path strip_verbatim_prefix(const std::filesystem::path& path);

// "exit code: N" (hexadecimal with 0x when the top bit is set); "signal: N (NAME)" for a killed child.
std::string exit_code_text(std::uint32_t code);
std::string exit_status_text(const platform::ExitStatus& status);

// Takes the child out of the slot, kills it, waits for it without a time limit and closes its handle;
// every failure is ignored and an empty slot makes it a no-op. Blocks the calling thread.
void stop_sidecar(ChildSlot& slot);
// stop_sidecar for the application's exit: also closes the slot, under the same lock.
void close_child_slot(ChildSlot& slot);

// The pid of the child in the slot, if any.
std::optional<int> child_pid(ChildSlot& slot);

// The exit status text of the child in the slot when it has ended; nothing when the slot is empty, the
// child runs, or the question fails. The child stays in the slot.
std::optional<std::string> child_exit_status(const SidecarState& state);

// The sentence appended to connect errors that says where the logs are; empty when none is known.
std::string sidecar_log_hint(const SidecarState& state);

} // namespace sidecar
