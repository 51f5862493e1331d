#pragma once

// Which framework commands ("plugin:NAME|COMMAND") a page may invoke. The host's own commands are never
// checked here.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class ExecutionContext { Local, Remote };

struct ResolvedCommand {
    ExecutionContext context = ExecutionContext::Local;
    std::vector<std::string> windows; // glob patterns over window labels
    std::vector<std::string> webviews;
};

class Authority {
public:
    explicit Authority(std::map<std::string, std::vector<ResolvedCommand>> allowed)
        : m_allowed(std::move(allowed)) {}

    bool is_allowed(std::string_view command_key, std::string_view window_label, ExecutionContext origin) const;
    const std::map<std::string, std::vector<ResolvedCommand>>& allowed() const { return m_allowed; }

private:
    std::map<std::string, std::vector<ResolvedCommand>> m_allowed;
};

// Matches `text` against a glob pattern with `*` and `?`.
bool glob_match(std::string_view pattern, std::string_view text);

} // namespace shell
