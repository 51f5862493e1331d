// Request paths of the app's scheme: percent decoding and the asset key they stand for.
#include "shell/asset_server.h"
#include "base/percent_decoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)shell::percent_decode(text);
    (void)shell::asset_key_for_path(text);
    return 0;
}
