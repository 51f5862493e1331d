#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace shell {

// A semantic version: MAJOR.MINOR.PATCH with optional pre-release and build parts.
struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build;

    std::string to_string() const;
    static Result<SemVer> parse(std::string_view text);
};

// Orders by precedence: build metadata is ignored, a pre-release sorts before its release.
int compare(const SemVer& a, const SemVer& b);

} // namespace shell
