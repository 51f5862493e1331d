#pragma once

// What a line from the runtime reads as, in one string, for comparing two readings of it: the kind of
// line, then its id and value or message. Shared by the line-protocol tests and its fuzz target.

#include "rpc/line_protocol.h"

#include <string>

namespace testing_support {

inline std::string describe(const rpc::ReceivedLine& received) {
    if (auto* n = std::get_if<rpc::RpcNotification>(&received))
        return "event:" + n->event.json().dump();
    if (auto* refused = std::get_if<rpc::RefusedLine>(&received))
        return "refused:" + refused->reason;
    if (auto* r = std::get_if<rpc::RpcResponse>(&received)) {
        if (auto* value = std::get_if<shell::JsonValue>(&r->outcome))
            return "ok:" + r->id + ":" + value->json().dump();
        const auto& error = std::get<rpc::RpcError>(r->outcome);
        return std::string(error.remote ? "err:" : "local-err:") + r->id + ":" + error.message;
    }
    return "skip";
}

} // namespace testing_support
