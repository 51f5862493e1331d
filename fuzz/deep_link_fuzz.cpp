// Deep links arrive from any program that opens a tavrelin: URL.
#include "host/deep_links.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)host::parse_skills_install_ref(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
