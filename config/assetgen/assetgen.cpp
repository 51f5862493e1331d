// Turns the built UI folder into the embedded asset table: one brotli blob per file, an assembler file
// that embeds the blobs, and the C++ index (perfect hashes, script hashes, per-page hashes).
// Usage: tavrelin_assetgen DIST_DIR OUT_DIR

#include "config/assetgen/asset_pack.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Rewrites a file only when its content changes, so an unchanged UI does not recompile the index.
void write_if_changed(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream existing;
            existing << in.rdbuf();
            if (existing.str() == content)
                return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tavrelin_assetgen DIST_DIR OUT_DIR\n";
        return 2;
    }
    try {
        auto pack = config::assetgen::pack_ui_dist(fs::absolute(argv[1]));
        fs::path out = fs::absolute(argv[2]);
        fs::create_directories(out / "blobs");
        std::vector<fs::path> blobs;
        for (std::size_t i = 0; i < pack.files.size(); ++i) {
            blobs.push_back(out / "blobs" / (std::to_string(i) + ".br"));
            const auto& bytes = pack.files[i].compressed;
            write_if_changed(blobs.back(), std::string(bytes.begin(), bytes.end()));
        }
        write_if_changed(out / "embedded_assets.S", config::assetgen::assembly_source(pack, blobs));
        write_if_changed(out / "embedded_assets_index.cpp", config::assetgen::index_source(pack));
    } catch (const std::exception& e) {
        std::cerr << "tavrelin_assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
