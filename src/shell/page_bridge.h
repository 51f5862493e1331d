#pragma once

// The wire between page and host: the core page script that defines `hostBridge`, the shape of the
// messages it posts, and the scripts that carry events back, and answers where a message came without a
// reply of its own (backend.h's PageReply).

#include "base/json.h"
#include "base/json_value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Injected first at document start into the main frame of every window.
const std::string& core_page_script();

// The script message channel is visible to every frame of a page, so the core script proves it sent a
// message by a per-window secret that the backend binds into it in place of this placeholder.
inline constexpr std::string_view kBridgeTokenPlaceholder = "__HOST_BRIDGE_TOKEN__";
std::string bind_bridge_token(std::string script, std::string_view token);

struct BridgeRequest {
    std::uint64_t id = 0;
    // The sending document's own id, drawn afresh at each document start.
    std::string document;
    std::string command;
    Json args = Json::object();
    std::string token;
};

// Reads one message posted by the core script; nothing when it is not one.
std::optional<BridgeRequest> parse_bridge_request(std::string_view body);
// The same by parsing the whole message as a tree; parse_bridge_request reads every message as this does.
std::optional<BridgeRequest> parse_bridge_request_as_tree(std::string_view body);
// The core script posts every message as {"id":N,"doc":"…","cmd":"…","args":…,"token":"…"}, its texts
// plain ASCII. That shape is read here without building the envelope's tree: only `args` is parsed, a
// level deeper than a whole message would be. Anything else (escapes, spaces, another order or another
// member, a number that is not a plain unsigned one) gives nothing, for the tree reading to read.
std::optional<BridgeRequest> scan_bridge_request(std::string_view body);

// JSON text that is safe to paste into a script: ASCII only, invalid UTF-8 replaced.
std::string to_script_literal(const Json& value);
// The same for a value that may still be the text it arrived in. That text goes in as it is, which reads
// in a script as the printer's literal of its tree would: only U+2028 and U+2029 are escaped as the printer
// escapes them, and lone surrogate escapes become U+FFFD as the parser reads them. Text that could read
// otherwise (an escaped ASCII character or `__proto__`, which an object literal treats apart, or -0,
// which the tree reads as 0) is printed from its tree.
std::string to_script_literal(JsonValue value);

// One window's script from answers and events, in the order they are added, one statement per line (a
// line feed never occurs inside one: every value in it is escaped JSON). Consecutive events of one
// document and name share one statement, which hands them to the listeners one by one; values come as
// script literals (to_script_literal), so they can be printed on the thread that produced them. Every
// statement is for one document of the page: any other document (after a reload) ignores it.
class PageScript {
public:
    void add_reply(std::string_view document, std::uint64_t id, bool ok, std::string_view value_literal);
    void add_event(std::string_view document, std::string_view event, std::string_view payload_literal);
    bool empty() const { return m_script.empty(); }
    // The script so far, its last statement closed; the builder starts afresh.
    std::string take();

private:
    void close_run();
    // Closes the last statement and opens `call(document,` on a line of its own.
    void start_statement(std::string_view call, std::string_view document);

    std::string m_script;
    bool m_run_open = false; // the last statement is a run of events still taking payloads
    std::string m_run_document;
    std::string m_run_event;
};

// Single statements, as PageScript writes them.
std::string reply_script(std::string_view document, std::uint64_t id, bool ok, const Json& value);
std::string event_script(std::string_view document, std::string_view event, const Json& payload);

} // namespace shell
