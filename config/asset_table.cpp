#include <map>
#include <string_view>

#include "config/app_config.h"
#include "config/embedded_files.h"

namespace config {
namespace {

class EmbeddedAssetTable final : public shell::AssetProvider {
public:
    EmbeddedAssetTable() {
        for (std::size_t i = 0; i < kEmbeddedFileCount; ++i)
            if (kEmbeddedFiles[i].key)
                m_files.emplace(kEmbeddedFiles[i].key, &kEmbeddedFiles[i]);
    }
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        auto it = m_files.find(key);
        if (it == m_files.end())
            return std::nullopt;
        return std::vector<std::uint8_t>(it->second->begin, it->second->end);
    }
    std::vector<std::pair<std::string, std::string_view>> list() const override {
        std::vector<std::pair<std::string, std::string_view>> out;
        for (const auto& [key, file] : m_files)
            out.emplace_back(key, std::string_view(reinterpret_cast<const char*>(file->begin),
                                                   static_cast<std::size_t>(file->end - file->begin)));
        return out;
    }
    std::vector<shell::CspHash> page_hashes(std::string_view) const override { return {}; }

private:
    std::map<std::string, const EmbeddedFile*, std::less<>> m_files;
};

} // namespace

AssetValue embedded_asset_value() { return std::make_shared<EmbeddedAssetTable>(); }

} // namespace config
