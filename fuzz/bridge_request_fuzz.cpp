// A message posted to the host's bridge: the scan of the core script's own shape must read every message
// as the whole-tree reading does.
#include "shell/page_bridge.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string describe(const std::optional<shell::BridgeRequest>& request) {
    if (!request)
        return "none";
    return std::to_string(request->id) + "|" + request->document + "|" + request->command + "|" +
           request->args.dump() + "|" + request->token;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    if (describe(shell::parse_bridge_request(body)) != describe(shell::parse_bridge_request_as_tree(body)))
        __builtin_trap();
    return 0;
}
