#pragma once

// The top-level members of a line from the runtime, found by one pass over its bytes without building a
// tree, so that a reply is routed by its envelope and only the value its caller receives is parsed. Pure;
// any thread.

#include <optional>
#include <string_view>

namespace rpc {

// The JSON text of each member the host reads; empty when the line has no such member.
struct Envelope {
    std::string_view kind;
    std::string_view id;
    std::string_view ok;
    std::string_view result;
    std::string_view error;
    std::string_view event;
};

// The envelope of `line` when the line is one JSON object that the tree parser reads alike: valid JSON,
// nested no deeper than kMaxJsonDepth, plain numbers, none of the members above twice, and no escape in a
// top-level key. Nothing otherwise, and then only the tree parser can tell what the line is. Never accepts
// a line the tree parser refuses.
std::optional<Envelope> scan_envelope(std::string_view line);

// The text of a JSON string `quoted` (quotes included) that holds no escape; nothing when it is not a
// string or has one.
std::optional<std::string_view> plain_string(std::string_view quoted);

} // namespace rpc
