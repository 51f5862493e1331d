#pragma once

// The asset provider over an AssetIndex: looks keys up in the perfect hash and decompresses on every get.
// Immutable; any thread may use it at the same time.

#include "config/embedded_files.h"
#include "shell/assets.h"

#include <optional>
#include <span>
#include <vector>

namespace config {

class AssetTable final : public shell::AssetProvider {
public:
    explicit AssetTable(const AssetIndex& index) : m_index(index) {}

    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
    std::vector<std::pair<std::string, std::string_view>> list() const override;
    std::vector<shell::CspHash> page_hashes(std::string_view html_key) const override;

private:
    const AssetIndex& m_index;
};

// Decodes one whole brotli stream through 4 KiB buffers; nothing when it does not decode.
std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream);

} // namespace config
