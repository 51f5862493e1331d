// sidecar.pid as any process may have written it.
#include "sidecar/reap.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)sidecar::read_pid_file_text(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
