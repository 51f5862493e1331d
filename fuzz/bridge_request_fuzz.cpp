// A message posted to the host's bridge: the scan of the core script's own shape must read every message
// as the whole-tree reading does.
#include "../tests/shell/described_request.h"
#include "shell/page_bridge.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    using testing_support::describe;
    if (describe(shell::parse_bridge_request(body)) != describe(shell::parse_bridge_request_as_tree(body)))
        __builtin_trap();
    return 0;
}
