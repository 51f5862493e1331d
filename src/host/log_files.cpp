#include "host/log_files.h"

namespace host {

std::vector<LogFile> collect_log_files(const shell::App&, const LogPaths&) {
    return {};
}
std::optional<std::string> find_log_file(const shell::App&, const LogPaths&, const std::string&) {
    return std::nullopt;
}
shell::Json logs_list(const shell::App&, const LogPaths&) {
    return shell::Json::array();
}
shell::Result<std::string> logs_tail(const shell::App&, const LogPaths&, const std::string& id,
                                     std::uint64_t) {
    return shell::make_error("unknown log id: " + id);
}
shell::Result<void> logs_reveal(const shell::App&, const LogPaths&, const std::string& id) {
    return shell::make_error("unknown log id: " + id);
}
shell::Result<std::string> tail_file(const std::string& path, std::uint64_t) {
    return shell::make_error(path + ": not implemented yet");
}

} // namespace host
