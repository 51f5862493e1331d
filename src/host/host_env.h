#pragma once

// The host-environment file: two switches for the agent runtime, kept in host-env.json in the application
// data folder and handed to the runtime as environment variables at each launch. Safe to call from any
// thread. host_env_get keeps what it read last and reads the file again only when a watch on it reports a
// change (written, replaced, removed or created; another program's change is seen once the kernel's report
// arrives, microseconds later, the host's own write at once); everything else reads it afresh.

#include "shell/app.h"
#include "base/json.h"
#include "base/json_value.h"
#include "base/result.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace host {

struct HostEnv {
    bool debug_judgment = true;
    bool insecure_paper_autounlock = false;
    bool operator==(const HostEnv&) const = default;
};

inline constexpr std::string_view kDebugJudgmentVar = "TAVRELIN_DEBUG_JUDGMENT";
inline constexpr std::string_view kInsecurePaperAutounlockVar = "TAVRELIN_INSECURE_PAPER_AUTOUNLOCK";

shell::Result<std::filesystem::path> host_env_path(const shell::App& app);

// Never fails: a missing, unreadable or malformed file gives the defaults.
HostEnv load_host_env(const shell::App& app);
HostEnv load_host_env_file(const std::filesystem::path& path);

// Sets each switch's variable to "1" or removes it from the child's environment (never the host's own).
void apply_host_env(const HostEnv& env, std::map<std::string, std::string>& child_env);

// Reads a JSON value (the `env` argument): an object by key or an array by position.
shell::Result<HostEnv> host_env_from_json(const shell::Json& value);
// Reads the file's text strictly: duplicate keys, a byte-order mark or trailing text are refused.
shell::Result<HostEnv> host_env_from_text(std::string_view text);

// The compact object, both keys in order.
shell::Json host_env_to_json(const HostEnv& env);
// The same as its text, for the page: host_env_get answers often, and a tree would be built to be printed.
shell::JsonValue host_env_to_text(const HostEnv& env);
// The exact bytes written to the file.
std::string host_env_file_text(const HostEnv& env);

// Page command `host_env_get`.
shell::JsonValue host_env_get(shell::App& app);
// Page command `host_env_set`: writes through a temporary file and a rename.
shell::Result<void> host_env_set(const shell::App& app, const HostEnv& env);
shell::Result<void> write_host_env_file(const std::filesystem::path& path, const HostEnv& env);

} // namespace host
