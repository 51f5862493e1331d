#include "base/utf8.h"

namespace shell {
namespace {

// U+FFFD REPLACEMENT CHARACTER.
void append_replacement(std::string& out) {
    out += "\xEF\xBF\xBD";
}

// The length of the well-formed UTF-8 sequence at `i`, or of its longest valid prefix negated (at least
// -1) when it is ill-formed. The second byte's range rules out overlong forms, surrogates and code points
// above U+10FFFF, so a sequence that passes is well formed.
int sequence_length(std::string_view bytes, std::size_t i) {
    auto at = [&](std::size_t k) -> int {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : -1;
    };
    int b0 = at(i);
    if (b0 < 0x80)
        return 1;
    int need = 0;
    int lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0)
            lo = 0xA0;
        if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0)
            lo = 0x90;
        if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k <= need; ++k) {
        int b = at(i + k);
        bool fits = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!fits)
            return -k;
    }
    return need + 1;
}

} // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    int n = sequence_length(text, i);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Reply lines are mostly ASCII: skip it without the full decode.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = utf8_sequence_length(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        int n = sequence_length(bytes, i);
        if (n > 0) {
            out.append(bytes, i, static_cast<std::size_t>(n));
            i += static_cast<std::size_t>(n);
        } else {
            append_replacement(out);
            i += static_cast<std::size_t>(-n);
        }
    }
    return out;
}

} // namespace shell
