// Update packages are verified before they are unpacked, but the unpacker must hold against any bytes.
#include "platform/tar_gz.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path root = [] {
        char pattern[] = "/tmp/tar-gz-fuzz-XXXXXX";
        return fs::path(::mkdtemp(pattern));
    }();
    fs::path into = root / "out";
    std::error_code ignored;
    fs::remove_all(into, ignored);
    fs::create_directory(into, ignored);
    (void)platform::unpack_tar_gz(std::string_view(reinterpret_cast<const char*>(data), size), into);
    fs::remove_all(into, ignored);
    return 0;
}
