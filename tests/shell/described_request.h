#pragma once

// What a page message reads as, in one string, for comparing two readings of it. Shared by the bridge
// message tests and its fuzz target.

#include "shell/page_bridge.h"

#include <optional>
#include <string>

namespace testing_support {

inline std::string describe(const std::optional<shell::BridgeRequest>& request) {
    if (!request)
        return "none";
    return std::to_string(request->id) + "|" + request->document + "|" + request->command + "|" +
           request->args.dump() + "|" + request->token;
}

} // namespace testing_support
