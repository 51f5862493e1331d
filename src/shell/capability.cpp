/*
 * Allows a command where an entry under its key has the caller's context and a window pattern that
 * matches the label; an unknown key is refused.
 */
#include "shell/capability.h"

namespace shell {

bool glob_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the latest star takes one character more and matching restarts behind
            // it: for "*ab" and "aab", mark goes from 0 to 1 and the rest matches.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool Authority::is_allowed(std::string_view command_key, std::string_view window_label,
                           ExecutionContext origin) const {
    auto it = m_allowed.find(std::string(command_key));
    if (it == m_allowed.end())
        return false;
    for (const auto& entry : it->second) {
        if (entry.context != origin)
            continue;
        for (const auto& pattern : entry.windows)
            if (glob_match(pattern, window_label))
                return true;
    }
    return false;
}

} // namespace shell
