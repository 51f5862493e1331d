// Turns the built UI folder into an assembler file that embeds every file and a C++ index of them.
// Usage: tavrelin_assetgen DIST_DIR OUT_DIR

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string cpp_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string asm_string(const std::string& text) { return cpp_string(text); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tavrelin_assetgen DIST_DIR OUT_DIR\n";
        return 2;
    }
    fs::path dist = fs::absolute(argv[1]);
    fs::path out = argv[2];
    if (!fs::is_directory(dist)) {
        std::cerr << "tavrelin_assetgen: " << dist << " is not a folder (build the UI first)\n";
        return 1;
    }
    std::vector<std::pair<std::string, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
        if (!entry.is_regular_file())
            continue;
        std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
        files.emplace_back(key, entry.path());
    }
    std::sort(files.begin(), files.end());
    fs::create_directories(out);

    std::ofstream s(out / "embedded_assets.S");
    s << "    .section .rodata\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        s << "    .balign 16\n    .global tavrelin_asset_" << i << "\ntavrelin_asset_" << i << ":\n"
          << "    .incbin " << asm_string(files[i].second.string()) << "\n"
          << "    .global tavrelin_asset_" << i << "_end\ntavrelin_asset_" << i << "_end:\n";
    }
    s << "    .section .note.GNU-stack,\"\",@progbits\n";

    std::ofstream c(out / "embedded_assets_index.cpp");
    c << "#include \"config/embedded_files.h\"\n\nextern \"C\" {\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        c << "extern const unsigned char tavrelin_asset_" << i << "[];\nextern const unsigned char tavrelin_asset_"
          << i << "_end[];\n";
    c << "}\n\nnamespace config {\n\nconst EmbeddedFile kEmbeddedFiles[] = {\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        c << "    {" << cpp_string(files[i].first) << ", tavrelin_asset_" << i << ", tavrelin_asset_" << i
          << "_end},\n";
    if (files.empty())
        c << "    {nullptr, nullptr, nullptr},\n";
    c << "};\nconst std::size_t kEmbeddedFileCount = " << files.size() << ";\n\n} // namespace config\n";
    return s && c ? 0 : 1;
}
