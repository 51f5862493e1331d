/*
 * Turns version text into a SemVer and back, and orders two versions by precedence. Parsing cuts
 * off the build part first, then the pre-release, and what is left must be exactly three
 * dot-separated numbers. Each part is checked before a version is returned, so comparing parsed
 * versions never meets an empty identifier. The functions share no state.
 */
#include "shell/semver.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace shell {
namespace {

// Takes plain decimal digits without a leading zero: "0" and "10" pass, while "", "01" and "+1"
// fail. A value too large for 64 bits fails as well, because from_chars reports it as out of
// range.
bool parse_number(std::string_view text, std::uint64_t& out) {
    if (text.empty() || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The flag refuses all-digit identifiers with a leading zero, so "01" fails as a pre-release but
// passes as build metadata; "0a" passes as either.
bool valid_identifiers(std::string_view text, bool numeric_no_leading_zero) {
    if (text.empty())
        return false;
    std::size_t start = 0;
    // The bound includes the end of the text so that a trailing dot is caught: for "a." the second
    // round starts at 2, finds an empty part and refuses it.
    while (start <= text.size()) {
        std::size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? text.size() - start : dot - start);
        if (part.empty())
            return false;
        bool all_digits = true;
        for (char c : part) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
                return false;
            if (!std::isdigit(static_cast<unsigned char>(c)))
                all_digits = false;
        }
        if (numeric_no_leading_zero && all_digits && part.size() > 1 && part[0] == '0')
            return false;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return true;
}

// The parts are views into `text`, which must outlive them. Empty parts are kept, so "1..2" yields
// three, and parse_number then refuses the middle one.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return parts;
        start = dot + 1;
    }
}

} // namespace

std::string SemVer::to_string() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty())
        out += "-" + pre_release;
    if (!build.empty())
        out += "+" + build;
    return out;
}

Result<SemVer> SemVer::parse(std::string_view text) {
    SemVer version;
    std::string_view core = text;
    // The build part is cut first because it may hold a hyphen itself: in "1.0.0+a-b" the hyphen
    // does not begin a pre-release.
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        version.build = std::string(core.substr(plus + 1));
        if (!valid_identifiers(version.build, false))
            return make_error("invalid semantic version: " + std::string(text));
        core = core.substr(0, plus);
    }
    // Only the first hyphen separates, so "1.0.0-rc-1" has the pre-release "rc-1".
    if (auto dash = core.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(core.substr(dash + 1));
        if (!valid_identifiers(version.pre_release, true))
            return make_error("invalid semantic version: " + std::string(text));
        core = core.substr(0, dash);
    }
    auto parts = split_dots(core);
    if (parts.size() != 3 || !parse_number(parts[0], version.major) || !parse_number(parts[1], version.minor) ||
        !parse_number(parts[2], version.patch))
        return make_error("invalid semantic version: " + std::string(text));
    return version;
}

int compare(const SemVer& a, const SemVer& b) {
    auto cmp = [](std::uint64_t x, std::uint64_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = cmp(a.major, b.major))
        return c;
    if (int c = cmp(a.minor, b.minor))
        return c;
    if (int c = cmp(a.patch, b.patch))
        return c;
    // With equal numbers, the version without a pre-release is the higher one: 1.0.0 comes after
    // 1.0.0-rc.1.
    if (a.pre_release.empty() || b.pre_release.empty())
        return a.pre_release.empty() == b.pre_release.empty() ? 0 : (a.pre_release.empty() ? 1 : -1);
    auto pa = split_dots(a.pre_release), pb = split_dots(b.pre_release);
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        std::uint64_t na = 0, nb = 0;
        bool a_num = parse_number(pa[i], na), b_num = parse_number(pb[i], nb);
        // Numbers compare by value, not as text, so rc.2 comes before rc.10.
        if (a_num && b_num) {
            if (int c = cmp(na, nb))
                return c;
        } else if (a_num != b_num) {
            // A numeric identifier sorts below one with letters: 1.0.0-1 comes before 1.0.0-alpha.
            return a_num ? -1 : 1;
        } else if (int c = pa[i].compare(pb[i])) {
            return c < 0 ? -1 : 1;
        }
    }
    // All shared identifiers are equal, so the longer list wins: alpha comes before alpha.1.
    return cmp(pa.size(), pb.size());
}

} // namespace shell
