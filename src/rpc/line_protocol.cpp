#include "rpc/line_protocol.h"

#include "rpc/envelope.h"
#include "base/json_text.h"

#include <algorithm>

namespace rpc {
namespace {

using shell::Json;

// Walks a line the parser refused up to its fault and keeps the top-level "kind" and "id" strings seen
// before it, so that a reply whose id is readable can still settle its call. A line refused only for its
// depth is walked to its end: the walk keeps counters, not values, so depth costs it nothing.
class ReplyIdReader final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& text) override {
        if (m_depth == 1 && m_key == "kind")
            m_kind = text;
        else if (m_depth == 1 && m_key == "id")
            m_id = text;
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (m_depth == 1)
            m_key = name;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        m_fault_at = position;
        return false;
    }

    std::optional<std::string> reply_id() const {
        if (m_kind == "res" && m_id)
            return m_id;
        return std::nullopt;
    }
    std::size_t fault_at() const { return m_fault_at; }
    bool too_deep() const { return m_max_depth > shell::kMaxJsonDepth; }

private:
    bool value() {
        if (m_depth == 1)
            m_key.clear();
        return true;
    }
    bool open() {
        m_max_depth = std::max(m_max_depth, ++m_depth);
        return true;
    }
    bool close() {
        --m_depth;
        return value();
    }

    std::size_t m_depth = 0;
    std::size_t m_max_depth = 0;
    std::string m_key;
    std::optional<std::string> m_kind;
    std::optional<std::string> m_id;
    std::size_t m_fault_at = 0;
};

// Appends `text` as a JSON string. Ids and method names are plain ASCII: those go in as they are.
void append_string(std::string& line, std::string_view text) {
    bool plain = true;
    for (char c : text)
        plain = plain && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    if (!plain) {
        line += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    line += '"';
    line += text;
    line += '"';
}

} // namespace

std::string encode_request_line(std::string_view id, std::string_view method, const shell::Json& params) {
    std::string line;
    line.reserve(128);
    line += R"({"id":)";
    append_string(line, id);
    line += R"(,"kind":"req","method":)";
    append_string(line, method);
    line += R"(,"params":)";
    // Printed straight into the line rather than into a string of its own first.
    nlohmann::detail::serializer<Json> printer(nlohmann::detail::output_adapter<char>(line), ' ',
                                               Json::error_handler_t::replace);
    printer.dump(params, false, false, 0);
    line += "}\n";
    return line;
}

namespace {

// The message of a failure reply's `error` member, or the fallback when it has none.
std::string remote_error_message(const Json& error) {
    if (error.is_object()) {
        if (auto text = error.find("message"); text != error.end() && text->is_string())
            return text->get<std::string>();
    }
    return std::string(kRemoteErrorFallback);
}

// The line routed by its envelope: the member a caller receives goes on as its text, which the envelope scan
// checked. Nothing when the envelope alone cannot tell (an escaped kind or id, an error the parser
// refuses): the whole tree then decides.
std::optional<ReceivedLine> interpret_envelope(const Envelope& envelope) {
    if (envelope.kind.empty() || envelope.kind.front() != '"')
        return std::monostate{};
    auto kind = plain_string(envelope.kind);
    if (!kind)
        return std::nullopt;
    if (*kind == "event") {
        if (envelope.event.empty())
            return std::monostate{};
        return RpcNotification{shell::JsonValue::from_checked_text(std::string(envelope.event))};
    }
    if (*kind != "res")
        return std::monostate{};
    if (envelope.id.empty() || envelope.id.front() != '"')
        return std::monostate{};
    auto id = plain_string(envelope.id);
    if (!id)
        return std::nullopt;
    RpcResponse response{std::string(*id), shell::JsonValue()};
    // Only the literal true counts as success; "true", 1 or a missing key are failures.
    if (envelope.ok == "true") {
        if (!envelope.result.empty())
            response.outcome = shell::JsonValue::from_checked_text(std::string(envelope.result));
        return response;
    }
    Json error = envelope.error.empty() ? Json() : shell::parse_js_json(envelope.error);
    if (error.is_discarded())
        return std::nullopt;
    response.outcome = RpcError{true, remote_error_message(error)};
    return response;
}

} // namespace

ReceivedLine interpret_line(std::string_view line) {
    // The parser would step over a leading byte-order mark, which is no part of a JSON text.
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        return std::monostate{};
    if (auto envelope = scan_envelope(line)) {
        if (auto received = interpret_envelope(*envelope))
            return std::move(*received);
    }
    return interpret_line_as_tree(line);
}

ReceivedLine interpret_line_as_tree(std::string_view line) {
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        return std::monostate{};
    // Blank lines, lines of white space and syntax errors all fail to parse and are skipped alike.
    Json value = shell::parse_js_json(line);
    if (value.is_discarded()) {
        // A reply that names its call fails that call rather than leaving it waiting for ever.
        ReplyIdReader reader;
        bool well_formed =
            Json::sax_parse(line.begin(), line.end(), &reader, nlohmann::json::input_format_t::json, true);
        std::string fault = well_formed && reader.too_deep()
                                ? "nested deeper than " + std::to_string(shell::kMaxJsonDepth) + " levels"
                                : "not JSON at byte " + std::to_string(reader.fault_at());
        if (auto id = reader.reply_id())
            return RpcResponse{*id, RpcError{true, "unreadable reply from the sidecar (" + fault + ")"}};
        if (well_formed)
            return RefusedLine{"dropped a line from the sidecar (" + fault + ")"};
        return std::monostate{};
    }
    if (!value.is_object())
        return std::monostate{};
    auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string())
        return std::monostate{};

    if (*kind == "event") {
        auto event = value.find("event");
        if (event == value.end())
            return std::monostate{};
        return RpcNotification{std::move(*event)};
    }
    if (*kind != "res")
        return std::monostate{};

    auto id = value.find("id");
    if (id == value.end() || !id->is_string())
        return std::monostate{};
    RpcResponse response{id->get<std::string>(), shell::JsonValue()};

    // Only the literal true counts as success; "true", 1 or a missing key are failures.
    auto ok = value.find("ok");
    if (ok != value.end() && ok->is_boolean() && ok->get<bool>()) {
        auto result = value.find("result");
        response.outcome = result == value.end() ? Json() : std::move(*result);
        return response;
    }
    auto error = value.find("error");
    response.outcome = RpcError{true, remote_error_message(error == value.end() ? Json() : *error)};
    return response;
}

LineSplitter::Status LineSplitter::next_line(std::string& line) {
    std::size_t feed = m_buffer.find('\n', m_scan);
    if (feed == std::string::npos || feed - m_start > m_max_line) {
        if (m_buffer.size() - m_start > m_max_line)
            return Status::TooLong;
        m_scan = m_buffer.size();
        // Keep the buffer from growing with lines already handed out.
        if (m_start > 0 && m_start >= m_buffer.size() / 2) {
            m_buffer.erase(0, m_start);
            m_scan -= m_start;
            m_start = 0;
        }
        return Status::NeedMore;
    }
    return finish(line, feed, feed + 1);
}

LineSplitter::Status LineSplitter::take_last_line(std::string& line) {
    if (m_start >= m_buffer.size())
        return Status::NeedMore;
    if (m_buffer.size() - m_start > m_max_line)
        return Status::TooLong;
    return finish(line, m_buffer.size(), m_buffer.size());
}

LineSplitter::Status LineSplitter::finish(std::string& line, std::size_t end, std::size_t next) {
    std::size_t stop = end;
    if (stop > m_start && end < m_buffer.size() && m_buffer[stop - 1] == '\r')
        --stop;
    line.assign(m_buffer, m_start, stop - m_start);
    m_start = next;
    m_scan = next;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = m_scan = 0;
    }
    return shell::is_valid_utf8(line) ? Status::Line : Status::Broken;
}

} // namespace rpc
