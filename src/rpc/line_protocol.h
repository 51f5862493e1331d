#pragma once

// The wire format between the host and the agent runtime: one compact JSON object per line, ended by a
// line feed. The host writes requests; the runtime writes replies and notifications. Pure functions and a
// byte-stream splitter owned by one reader; no I/O here.

#include "base/utf8.h"
#include "base/json.h"
#include "base/json_value.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rpc {

// A failed request: `remote` when the runtime answered with a failure reply, otherwise the connection
// itself failed. `message` is the whole text form that callers pass on.
struct RpcError {
    bool remote = false;
    std::string message;
};

// What a request ends with: the reply's result, or an error. A result routed by its envelope is the text it
// arrived in; one read from the whole tree is a tree.
using RpcOutcome = std::variant<shell::JsonValue, RpcError>;

inline constexpr std::string_view kConnectionClosed = "sidecar connection closed";
inline constexpr std::string_view kRemoteErrorFallback = "rpc error";

// The request line with its keys in wire order (id, kind, method, params) and the ending line feed.
std::string encode_request_line(std::string_view id, std::string_view method, const shell::Json& params);

struct RpcResponse {
    std::string id;
    RpcOutcome outcome; // errors here are always remote
};

struct RpcNotification {
    shell::JsonValue event; // as the result above
};

// A well-formed line refused for its shape (nested too deep) that names no waiting call: dropped, and worth
// a note in the log.
struct RefusedLine {
    std::string reason;
};

// A line that is blank, unparsable, a request, or of an unknown kind is skipped: std::monostate.
using ReceivedLine = std::variant<std::monostate, RpcResponse, RpcNotification, RefusedLine>;

// Interprets one line whose line feed (and carriage return before it) was already removed. A line is
// routed by its envelope, and the member its caller receives is handed on as its text, checked but not
// parsed (a failure reply's error is parsed for its message); a line the envelope cannot tell is read as
// interpret_line_as_tree reads it, which every line reads alike.
ReceivedLine interpret_line(std::string_view line);

// The same, reading the whole line into a tree first: what interpret_line falls back to.
ReceivedLine interpret_line_as_tree(std::string_view line);

// The longest line taken from the runtime; a longer one ends the connection rather than the host's memory.
inline constexpr std::size_t kMaxLineBytes = 64u << 20;

// Splits a byte stream at line feeds, dropping one carriage return before each. Bytes that are not UTF-8
// end the stream: next_line() then reports Broken. A line longer than `max_line` bytes ends it too, as
// TooLong, once that many bytes of it are buffered.
class LineSplitter {
public:
    enum class Status { Line, NeedMore, Broken, TooLong };

    explicit LineSplitter(std::size_t max_line = kMaxLineBytes) : m_max_line(max_line) {}

    void feed(const char* data, std::size_t size) { m_buffer.append(data, size); }
    // The next whole line into `line`, or NeedMore when no line feed is buffered.
    Status next_line(std::string& line);
    // At end of stream: the text after the last line feed, when there is any.
    Status take_last_line(std::string& line);

private:
    Status finish(std::string& line, std::size_t end, std::size_t next);

    std::size_t m_max_line;
    std::string m_buffer;
    std::size_t m_start = 0; // first byte not yet returned
    std::size_t m_scan = 0;  // bytes before this hold no line feed
};

} // namespace rpc
