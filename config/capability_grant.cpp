/*
 * Maps each granted command name to one local-context entry limited to the given window pattern.
 */
#include "config/capability_grant.h"

#include <stdexcept>

namespace config {

std::map<std::string, std::vector<shell::ResolvedCommand>> resolved_grant(const std::string& window_pattern) {
    // Brackets and braces are refused along with an empty pattern; "main" or "*" passes through
    // unchanged.
    if (window_pattern.empty() || window_pattern.find_first_of("[]{}") != std::string::npos)
        throw std::invalid_argument("invalid window pattern: " + window_pattern);
    std::map<std::string, std::vector<shell::ResolvedCommand>> grant;
    for (const char* key : kGrantedCommands)
        grant[key].push_back(shell::ResolvedCommand{shell::ExecutionContext::Local, {window_pattern}, {}});
    return grant;
}

} // namespace config
