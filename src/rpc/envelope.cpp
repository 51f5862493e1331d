#include "rpc/envelope.h"

#include "base/utf8.h"
#include "base/json_text.h"

#include <bitset>

namespace rpc {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A validating walk over JSON text. It accepts a subset of what the tree parser accepts: numbers with an
// exponent or of many digits (which the parser may refuse as out of range) are left to the parser, and so
// is anything nested past the parser's limit. A lone surrogate escape is accepted, as the parser reads
// JavaScript's text.
class Walker {
public:
    explicit Walker(std::string_view text) : m_text(text) {}

    bool at_end() const { return m_at == m_text.size(); }
    bool peek(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    bool take(char c) {
        if (!peek(c))
            return false;
        ++m_at;
        return true;
    }
    std::size_t at() const { return m_at; }

    void white_space() {
        while (m_at < m_text.size()) {
            char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_at;
        }
    }

    // A string; `escaped` tells whether it held an escape.
    bool string(bool* escaped = nullptr) {
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (escaped)
                    *escaped = true;
                if (!escape())
                    return false;
                continue;
            }
            if (c < 0x80) {
                ++m_at;
                continue;
            }
            std::size_t length = shell::utf8_sequence_length(m_text, m_at);
            if (length == 0)
                return false;
            m_at += length;
        }
        return false;
    }

    // One value whose container is at `depth` levels (the line's own object is the first).
    bool value(std::size_t depth) {
        std::bitset<shell::kMaxJsonDepth + 1> in_object; // for each level opened here
        std::size_t open = 0;
        for (;;) {
            // A value is due.
            white_space();
            if (peek('{') || peek('[')) {
                bool object = m_text[m_at] == '{';
                if (depth + open + 1 > shell::kMaxJsonDepth)
                    return false;
                ++m_at;
                in_object[open++] = object;
                white_space();
                if (!take(object ? '}' : ']')) {
                    if (object && !member_name())
                        return false;
                    continue;
                }
                --open;
            } else if (!scalar()) {
                return false;
            }
            // A value ended: close what ends with it, or go on to the next element.
            for (;;) {
                if (open == 0)
                    return true;
                white_space();
                bool object = in_object[open - 1];
                if (take(',')) {
                    if (object && !member_name())
                        return false;
                    break;
                }
                if (!take(object ? '}' : ']'))
                    return false;
                --open;
            }
        }
    }

    // `"name" :` before a member's value; `escaped` tells whether the name held an escape.
    bool member_name(bool* escaped = nullptr) {
        white_space();
        if (!string(escaped))
            return false;
        white_space();
        return take(':');
    }

private:
    bool escape() {
        ++m_at; // the backslash
        if (m_at >= m_text.size())
            return false;
        char c = m_text[m_at++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return true;
        case 'u':
            for (int i = 0; i < 4; ++i, ++m_at)
                if (m_at >= m_text.size() || !is_hex(m_text[m_at]))
                    return false;
            return true;
        default:
            return false;
        }
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool digits() {
        std::size_t from = m_at;
        while (m_at < m_text.size() && is_digit(m_text[m_at]))
            ++m_at;
        return m_at > from;
    }

    bool number() {
        // Long enough to be out of a double's range, or with an exponent: the parser decides.
        static constexpr std::size_t kPlainDigits = 300;
        std::size_t from = m_at;
        take('-');
        if (!take('0') && !digits()) // no leading zeros: after a 0 the number ends or goes on with '.'
            return false;
        if (take('.') && !digits())
            return false;
        if (peek('e') || peek('E'))
            return false;
        return m_at - from <= kPlainDigits;
    }

    bool scalar() {
        if (m_at >= m_text.size())
            return false;
        switch (m_text[m_at]) {
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<Envelope> scan_envelope(std::string_view line) {
    Walker walk(line);
    walk.white_space();
    if (!walk.take('{'))
        return std::nullopt;
    Envelope envelope;
    walk.white_space();
    if (!walk.take('}')) {
        for (;;) {
            std::size_t name_at = walk.at();
            bool escaped = false;
            if (!walk.member_name(&escaped) || escaped)
                return std::nullopt;
            std::string_view name = line.substr(name_at, walk.at() - name_at);
            name = name.substr(name.find('"') + 1);
            name = name.substr(0, name.find('"'));
            std::string_view* member = name == "kind"     ? &envelope.kind
                                       : name == "id"     ? &envelope.id
                                       : name == "ok"     ? &envelope.ok
                                       : name == "result" ? &envelope.result
                                       : name == "error"  ? &envelope.error
                                       : name == "event"  ? &envelope.event
                                                          : nullptr;
            walk.white_space();
            std::size_t value_at = walk.at();
            if (!walk.value(1))
                return std::nullopt;
            if (member) {
                // A repeated member: the tree keeps the last value, at the first one's place.
                if (!member->empty())
                    return std::nullopt;
                *member = line.substr(value_at, walk.at() - value_at);
            }
            walk.white_space();
            if (walk.take('}'))
                break;
            if (!walk.take(','))
                return std::nullopt;
        }
    }
    walk.white_space();
    if (!walk.at_end())
        return std::nullopt;
    return envelope;
}

std::optional<std::string_view> plain_string(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    auto text = quoted.substr(1, quoted.size() - 2);
    if (text.find('\\') != std::string_view::npos)
        return std::nullopt;
    return text;
}

} // namespace rpc
