// host-env.json as anything may have left it.
#include "host/host_env.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)host::host_env_from_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
