#include "platform/minisign.h"

#include <sodium.h>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kKeyIdBytes = 8;

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string hex_key_id(std::string_view id) {
    // minisign prints key ids as the little-endian 64-bit number in upper-case hex.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = id.size(); i-- > 0;) {
        auto b = static_cast<unsigned char>(id[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

shell::Result<std::string> base64_decode(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t')
            clean += c;
    std::string out(clean.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), clean.data(),
                          clean.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 &&
        sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), clean.data(),
                          clean.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return shell::make_error("not base64");
    out.resize(length);
    return out;
}

shell::Result<void> minisign_verify(std::string_view data, std::string_view public_key_file,
                                    std::string_view signature_file) {
    if (sodium_init() < 0)
        return shell::make_error("the signature library could not start");

    auto key_lines = lines_of(public_key_file);
    if (key_lines.size() < 2)
        return shell::make_error("the update public key is not a minisign public key");
    auto key = base64_decode(key_lines[1]);
    if (!key || key->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key->compare(0, 2, "Ed") != 0)
        return shell::make_error("the update public key is not a minisign public key");
    std::string_view key_id = std::string_view(*key).substr(2, kKeyIdBytes);
    const auto* public_key = reinterpret_cast<const unsigned char*>(key->data() + 2 + kKeyIdBytes);

    auto sig_lines = lines_of(signature_file);
    constexpr std::string_view kTrusted = "trusted comment: ";
    if (sig_lines.size() < 4 || sig_lines[2].substr(0, kTrusted.size()) != kTrusted)
        return shell::make_error("the update signature is not a minisign signature");
    auto signature = base64_decode(sig_lines[1]);
    auto global = base64_decode(sig_lines[3]);
    if (!signature || signature->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || !global ||
        global->size() != crypto_sign_BYTES)
        return shell::make_error("the update signature is not a minisign signature");
    std::string_view algorithm = std::string_view(*signature).substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED")
        return shell::make_error("the update signature uses an unknown algorithm");
    std::string_view signature_key_id = std::string_view(*signature).substr(2, kKeyIdBytes);
    if (signature_key_id != key_id)
        return shell::make_error("the update was signed with another key (key id " +
                                 hex_key_id(signature_key_id) + ", expected " + hex_key_id(key_id) + ")");
    const auto* file_signature = reinterpret_cast<const unsigned char*>(signature->data() + 2 + kKeyIdBytes);

    int verified;
    if (algorithm == "ED") {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()),
                           data.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(file_signature, digest, sizeof digest, public_key);
    } else {
        verified = crypto_sign_verify_detached(
            file_signature, reinterpret_cast<const unsigned char*>(data.data()), data.size(), public_key);
    }
    if (verified != 0)
        return shell::make_error("the update package does not match its signature");

    std::string_view trusted_comment = sig_lines[2].substr(kTrusted.size());
    std::string signed_comment(reinterpret_cast<const char*>(file_signature), crypto_sign_BYTES);
    signed_comment += trusted_comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                    signed_comment.size(), public_key) != 0)
        return shell::make_error("the update signature's trusted comment does not verify");
    return shell::ok();
}

} // namespace platform
