#pragma once

// The embedded web UI as the framework serves it. The provider is constant data shared by every thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

enum class CspHashKind { Script, Style };

struct CspHash {
    CspHashKind kind = CspHashKind::Script;
    std::string text; // "'sha256-…'"
};

class App;

class AssetProvider {
public:
    virtual ~AssetProvider() = default;
    // Called once when the window's assets start being served; the embedded table needs nothing.
    virtual void setup(App&) const {}
    // The file's plain bytes, freshly owned by the caller; nothing when absent or undecodable.
    virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
    // Every key with its stored bytes.
    virtual std::vector<std::pair<std::string, std::string_view>> list() const = 0;
    // The global hashes followed by the page's own.
    virtual std::vector<CspHash> page_hashes(std::string_view html_key) const = 0;
};

// One answer of the asset protocol.
struct AssetResponse {
    int status = 200;
    std::string mime_type;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

} // namespace shell
