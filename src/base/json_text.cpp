/*
 * Parses JSON text under a nesting limit, with a second try for text that holds lone surrogate
 * escapes. parse_json lets the library's parser drive LimitedTreeBuilder, which counts the open
 * arrays and objects and hands each accepted event to the library's own builder. parse_js_json
 * starts with parse_json and, when that refuses, runs replace_lone_surrogates and parses the
 * mended text under the same limit. Failure comes back as a discarded value, not as an exception,
 * so test is_discarded() before reading.
 */
#include "base/json_text.h"

namespace shell {

std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        char c = text[i];
        unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                : 16u;
        // 16 is no hex digit's value, so it can mark a character that is not one.
        if (digit == 16)
            return std::nullopt;
        unit = unit * 16 + digit;
    }
    return unit;
}

namespace {

// The library's own tree builder, refusing the first array or object that opens past the limit. The parser
// drives it from a loop of its own, so neither building nor refusing recurses.
class LimitedTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The false makes the library's builder report a parse error by returning false instead of
    // throwing.
    LimitedTreeBuilder(Json& root, std::size_t max_depth) : m_builder(root, false), m_max_depth(max_depth) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) {
        return m_builder.number_float(value, text);
    }
    bool string(string_t& value) { return m_builder.string(value); }
    bool binary(binary_t& value) { return m_builder.binary(value); }
    bool start_object(std::size_t size) { return open() && m_builder.start_object(size); }
    bool key(string_t& value) { return m_builder.key(value); }
    bool end_object() { return close() && m_builder.end_object(); }
    bool start_array(std::size_t size) { return open() && m_builder.start_array(size); }
    bool end_array() { return close() && m_builder.end_array(); }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return m_builder.parse_error(position, token, error);
    }

private:
    // Counts first, then compares: with a limit of 1, the outer array of [[1]] brings the depth to
    // 1 and passes, the inner one brings it to 2 and is refused. A limit of 0 leaves only scalars.
    // The && in start_object and start_array keeps a refused container from reaching the builder.
    bool open() { return ++m_depth <= m_max_depth; }
    bool close() {
        --m_depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_builder;
    std::size_t m_max_depth;
    std::size_t m_depth = 0;
};

bool is_high_surrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<std::string> replace_lone_surrogates(std::string_view text) {
    std::string mended;
    std::size_t copied = 0;
    bool replaced = false;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A quote seen here really opens or closes a string, because escaped quotes are stepped
        // over below.
        if (c == '"') {
            in_string = !in_string;
            continue;
        }
        if (!in_string || c != '\\')
            continue;
        auto unit = escaped_unit(text, i);
        if (!unit) {
            ++i; // a two-character escape such as \" or \\; a bad one is the parser's to refuse
            continue;
        }
        if (is_high_surrogate(*unit)) {
            if (auto next = escaped_unit(text, i + 6); next && is_low_surrogate(*next)) {
                i += 11; // a whole pair
                continue;
            }
        } else if (!is_low_surrogate(*unit)) {
            i += 5;
            continue;
        }
        mended.append(text, copied, i - copied);
        mended += "\\uFFFD";
        replaced = true;
        copied = i + 6;
        i += 5;
    }
    if (!replaced)
        return std::nullopt;
    mended.append(text, copied);
    return mended;
}

Json parse_json(std::string_view text, std::size_t max_depth) {
    Json value;
    LimitedTreeBuilder builder(value, max_depth);
    // The last argument refuses anything but whitespace after the value. A refusal can leave a
    // half-built tree in `value`, so a fresh discarded value is returned instead.
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true))
        return Json(Json::value_t::discarded);
    return value;
}

Json parse_js_json(std::string_view text, std::size_t max_depth) {
    Json value = parse_json(text, max_depth);
    if (!value.is_discarded())
        return value;
    // Only a text the parser refused is scanned, so well-formed traffic pays nothing for this.
    if (auto mended = replace_lone_surrogates(text))
        return parse_json(*mended, max_depth);
    return value;
}

} // namespace shell
