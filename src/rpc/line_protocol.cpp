#include "rpc/line_protocol.h"

#include "shell/json_text.h"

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

} // namespace

std::string encode_request_line(std::string_view id, std::string_view method, const shell::Json& params) {
    constexpr auto replace = Json::error_handler_t::replace;
    std::string line;
    line.reserve(128);
    line += R"({"id":)";
    line += Json(std::string(id)).dump(-1, ' ', false, replace);
    line += R"(,"kind":"req","method":)";
    line += Json(std::string(method)).dump(-1, ' ', false, replace);
    line += R"(,"params":)";
    line += params.dump(-1, ' ', false, replace);
    line += "}\n";
    return line;
}

ReceivedLine interpret_line(std::string_view line) {
    // Blank lines, lines of white space and syntax errors all fail to parse and are skipped alike. The
    // parser would step over a leading byte-order mark, which is no part of a JSON text.
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        return std::monostate{};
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
    RpcResponse response{id->get<std::string>(), Json()};

    // Only the literal true counts as success; "true", 1 or a missing key are failures.
    auto ok = value.find("ok");
    if (ok != value.end() && ok->is_boolean() && ok->get<bool>()) {
        auto result = value.find("result");
        response.outcome = result == value.end() ? Json() : std::move(*result);
        return response;
    }
    std::string message(kRemoteErrorFallback);
    if (auto error = value.find("error"); error != value.end() && error->is_object()) {
        if (auto text = error->find("message"); text != error->end() && text->is_string())
            message = text->get<std::string>();
    }
    response.outcome = RpcError{true, std::move(message)};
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
    return is_valid_utf8(line) ? Status::Line : Status::Broken;
}

} // namespace rpc
