#pragma once

// The log files that concern the agent runtime: the host's capture of its output (this run and the
// previous one) and the runtime's own log. Every call lists the files afresh; no state is kept, so these
// are safe to call from any thread.

#include "shell/app.h"
#include "base/json.h"
#include "base/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The two path fields of the sidecar state that the listing reads.
struct LogPaths {
    std::optional<std::string> host_log_path;
    std::optional<std::string> sidecar_log_path;
};

struct LogFile {
    std::string id;
    std::string label;
    std::string path;
    bool exists = false;
    std::uint64_t size = 0;
};

inline constexpr std::uint64_t kDefaultTailBytes = 262144;

std::vector<LogFile> collect_log_files(const shell::App& app, const LogPaths& paths);
std::optional<std::string> find_log_file(const shell::App& app, const LogPaths& paths, const std::string& id);

// Page commands.
shell::Json logs_list(const shell::App& app, const LogPaths& paths);
shell::Result<std::string> logs_tail(const shell::App& app, const LogPaths& paths, const std::string& id,
                                     std::uint64_t max_bytes = kDefaultTailBytes);
shell::Result<void> logs_reveal(const shell::App& app, const LogPaths& paths, const std::string& id);

// The same with `reveal` in place of the file manager; for tests.
using FileRevealer = std::function<shell::Result<void>(const std::string& path)>;
shell::Result<void> logs_reveal(const shell::App& app, const LogPaths& paths, const std::string& id,
                                const FileRevealer& reveal);

// The last `max_bytes` of the file at `path`, from the first full line on, decoded lossily.
shell::Result<std::string> tail_file(const std::string& path, std::uint64_t max_bytes);

} // namespace host
