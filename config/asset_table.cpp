/*
 * Serves files embedded in the program in Brotli-compressed form. AssetTable finds an entry in
 * m_index by perfect hash and expands its bytes anew on every get, keeping no cache. Page hashes
 * use the same kind of lookup over a second table, while list hands out the stored bytes without
 * expanding them.
 */
#include "config/asset_table.h"

#include "config/app_config.h"

#include <brotli/decode.h>
#include <memory>

namespace config {

// Returns nothing for a corrupt, truncated or empty stream, and for one with bytes left after its
// end; an empty vector means a valid stream of an empty file.
std::optional<std::vector<std::uint8_t>> decompress_brotli(std::span<const std::uint8_t> stream) {
    constexpr std::size_t kBufferSize = 4096;
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(stream.size());
    std::uint8_t input[kBufferSize];
    std::uint8_t output[kBufferSize];
    std::size_t consumed = 0;
    std::size_t available_in = 0;
    const std::uint8_t* next_in = input;
    while (true) {
        // Refills only once the decoder has used up the last chunk, since unread input still sits
        // in the buffer. A 10000-byte stream arrives as 4096, 4096 and 1808 bytes.
        if (available_in == 0 && consumed < stream.size()) {
            std::size_t chunk = std::min(kBufferSize, stream.size() - consumed);
            std::copy_n(stream.data() + consumed, chunk, input);
            consumed += chunk;
            available_in = chunk;
            next_in = input;
        }
        // The output buffer is emptied into out on every turn, so a full one just means another
        // turn.
        std::size_t available_out = kBufferSize;
        std::uint8_t* next_out = output;
        BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                   &available_out, &next_out, nullptr);
        out.insert(out.end(), output, next_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            return available_in == 0 && consumed == stream.size() ? std::optional(std::move(out))
                                                                  : std::nullopt;
        if (result == BROTLI_DECODER_RESULT_ERROR)
            return std::nullopt;
        // Wanting more input with none left means the stream was cut short.
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT && available_in == 0 &&
            consumed == stream.size())
            return std::nullopt;
    }
}

// An unknown key and a file that fails to decompress both give nullopt.
std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
    const CompressedFile* file = perfect_hash_find(m_index.hash_key, m_index.pairs, m_index.files, key);
    if (!file)
        return std::nullopt;
    return decompress_brotli({file->data, file->size});
}

// Keys are copied, but the views point at the index's own compressed bytes, and their sizes are
// the compressed ones.
std::vector<std::pair<std::string, std::string_view>> AssetTable::list() const {
    std::vector<std::pair<std::string, std::string_view>> out;
    out.reserve(m_index.files.size());
    for (const auto& file : m_index.files)
        out.emplace_back(std::string(file.key),
                         std::string_view(reinterpret_cast<const char*>(file.data), file.size));
    return out;
}

// Global hashes come first and are returned even for an unknown page; duplicates are kept.
std::vector<shell::CspHash> AssetTable::page_hashes(std::string_view html_key) const {
    std::vector<shell::CspHash> out;
    for (const auto& hash : m_index.global_hashes)
        out.push_back({hash.kind, std::string(hash.text)});
    if (const PageHashEntry* page =
            perfect_hash_find(m_index.page_hash_key, m_index.page_pairs, m_index.pages, html_key))
        for (const auto& hash : page->hashes)
            out.push_back({hash.kind, std::string(hash.text)});
    return out;
}

AssetValue embedded_asset_value() {
    return std::make_shared<AssetTable>(embedded_asset_index());
}

} // namespace config
