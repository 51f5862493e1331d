#include "shell/json_text.h"

namespace shell {
namespace {

// The code unit of the \uXXXX escape whose backslash is at text[at], when its four digits are hex.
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
        if (digit == 16)
            return std::nullopt;
        unit = unit * 16 + digit;
    }
    return unit;
}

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

Json parse_js_json(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!value.is_discarded())
        return value;
    // Only a text the parser refused is scanned, so well-formed traffic pays nothing for this.
    if (auto mended = replace_lone_surrogates(text))
        return Json::parse(*mended, nullptr, false);
    return value;
}

} // namespace shell
