/*
 * Answers the listing, tail and reveal commands from a list of candidate logs built anew for each
 * request. The list comes from the two optional paths in LogPaths, with a guessed location when
 * the sidecar's own path is absent, and candidates that resolve to one file are merged. The tail
 * and reveal commands take an id, not a path, and look it up in a new list, so a caller can reach
 * only files that the list names.
 */
#include "host/log_files.h"

#include "platform/opener.h"
#include "platform/regular_file.h"
#include "base/utf8.h"
#include "sidecar/sidecar_state.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kThisRunLabel = "what the process printed (this run)";
constexpr const char* kPreviousRunLabel = "what the process printed (previous run)";
constexpr const char* kOwnLogLabel = "the sidecar's own log (today)";
constexpr const char* kAssumedOwnLogLabel =
    "the sidecar's own log \u2014 assumed location, this app did not start it";

// An empty HOME counts as unset; the password entry of the effective user is tried next, and
// nullopt means neither gave a folder.
std::optional<fs::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}

// The runtime's data folder when this app did not start it: TAVRELIN_DATA_DIR, else ~/.tavrelin.
std::optional<fs::path> assumed_runtime_data_dir() {
    if (auto dir = sidecar::env_text("TAVRELIN_DATA_DIR"); dir && !dir->empty())
        return fs::path(*dir);
    if (auto home = home_dir())
        return *home / ".tavrelin";
    return std::nullopt;
}

void push_log_file(std::vector<LogFile>& list, std::string id, std::string label, const fs::path& path) {
    LogFile entry{std::move(id), std::move(label),
                  sidecar::strip_verbatim_prefix(std::string_view(path.native())), false, 0};
    struct stat info {};
    // A failed stat still leaves the entry in the list, with exists false and size 0, so a log
    // that has not been created yet is shown with its expected path.
    if (::stat(path.c_str(), &info) == 0) {
        entry.exists = true;
        entry.size = static_cast<std::uint64_t>(info.st_size);
    }
    list.push_back(std::move(entry));
}

} // namespace

std::vector<LogFile> collect_log_files(const shell::App&, const LogPaths& paths) {
    std::vector<LogFile> candidates;
    if (paths.host_log_path) {
        fs::path capture(*paths.host_log_path);
        push_log_file(candidates, "host-stdio", kThisRunLabel, capture);
        // The previous run's name is fixed and does not follow the capture's: a capture at
        // /a/run.log gives /a/sidecar.log.prev. A bare file name has no parent, so it gets no such
        // entry.
        if (capture.has_parent_path())
            push_log_file(candidates, "host-stdio-prev", kPreviousRunLabel,
                          capture.parent_path() / "sidecar.log.prev");
    }
    if (paths.sidecar_log_path) {
        push_log_file(candidates, "sidecar-own", kOwnLogLabel, fs::path(*paths.sidecar_log_path));
    } else if (auto dir = assumed_runtime_data_dir()) {
        push_log_file(candidates, "sidecar-own", kAssumedOwnLogLabel, *dir / "logs" / "sidecar.log");
    }

    // Two candidates naming one file are listed once, under the first one's id, with both labels.
    std::vector<LogFile> kept;
    std::vector<std::string> keys;
    for (auto& candidate : candidates) {
        std::error_code ec;
        // Resolving symlinks and dot segments needs an existing file. When it fails, the path as
        // spelled becomes the key, so two missing files merge only if their paths match exactly.
        fs::path canonical = fs::canonical(candidate.path, ec);
        std::string key = ec ? candidate.path : canonical.string();
        bool merged = false;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (keys[i] == key) {
                // The later candidate's id is dropped here, so find_log_file no longer knows it;
                // only the first one's id leads to the file.
                kept[i].label += " + " + candidate.label;
                merged = true;
                break;
            }
        }
        if (!merged) {
            // Both vectors must grow together, because keys[i] is taken as the key of kept[i].
            kept.push_back(std::move(candidate));
            keys.push_back(std::move(key));
        }
    }
    return kept;
}

std::optional<std::string> find_log_file(const shell::App& app, const LogPaths& paths,
                                         const std::string& id) {
    for (auto& entry : collect_log_files(app, paths))
        if (entry.id == id)
            return entry.path;
    return std::nullopt;
}

shell::Json logs_list(const shell::App& app, const LogPaths& paths) {
    shell::Json list = shell::Json::array();
    for (const auto& entry : collect_log_files(app, paths)) {
        shell::Json item;
        item["id"] = entry.id;
        item["label"] = entry.label;
        item["path"] = entry.path;
        item["exists"] = entry.exists;
        item["size"] = entry.size;
        list.push_back(std::move(item));
    }
    return list;
}

shell::Result<std::string> tail_file(const std::string& path, std::uint64_t max_bytes) {
    auto failure = [&](const std::string& error) { return shell::make_error(path + ": " + error); };
    // A folder, FIFO or device under a log's name cannot be read; it neither blocks nor streams without end.
    auto file = platform::RegularFile::open(path);
    if (!file)
        return failure(file.error());
    std::uint64_t length = file->size();
    // Comparing first keeps the unsigned subtraction from wrapping: 200 bytes with a limit of 300
    // start at 0, while 1000 bytes start at 700.
    std::uint64_t start = length <= max_bytes ? 0 : length - max_bytes;
    // Never more than max_bytes, also of a file that grows while it is read.
    auto read = file->read_at(start, max_bytes);
    if (!read)
        return failure(read.error());
    // A tail without any newline is kept whole. A cut that happens to fall exactly on the start of
    // a line still loses that line, since the byte before it is not looked at.
    std::string bytes = std::move(*read);
    // Cut into the middle of a line: start at the next full one.
    if (start > 0)
        if (auto lf = bytes.find('\n'); lf != std::string::npos)
            bytes.erase(0, lf + 1);
    // With no newline to trim to, the text may begin inside a multi-byte character, which strict
    // decoding would refuse.
    return shell::decode_utf8_lossy(bytes);
}

shell::Result<std::string> logs_tail(const shell::App& app, const LogPaths& paths, const std::string& id,
                                     std::uint64_t max_bytes) {
    auto path = find_log_file(app, paths, id);
    if (!path)
        return shell::make_error("unknown log id: " + id);
    return tail_file(*path, max_bytes);
}

shell::Result<void> logs_reveal(const shell::App& app, const LogPaths& paths, const std::string& id,
                                const FileRevealer& reveal) {
    // An id is found even when its file does not exist, so for a missing file the outcome is left
    // to the revealer.
    auto path = find_log_file(app, paths, id);
    if (!path)
        return shell::make_error("unknown log id: " + id);
    if (auto shown = reveal(*path); !shown)
        return shell::make_error("could not reveal " + *path + ": " + shown.error());
    return shell::ok();
}

shell::Result<void> logs_reveal(const shell::App& app, const LogPaths& paths, const std::string& id) {
    return logs_reveal(app, paths, id, platform::reveal_in_file_manager);
}

} // namespace host
