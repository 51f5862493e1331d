/*
 * Checks minisign signatures with libsodium, for data in memory or in an open file. The three
 * minisign functions start with checked_signature, which parses both texts, compares key ids and
 * verifies the global signature that ties the trusted comment to the data's signature. The two
 * verify functions then give data_matches either the bytes themselves or their BLAKE2b digest, as
 * the signature's algorithm letters say. The comment can be had without the data, so that call's
 * success says nothing about a package.
 */
#include "platform/minisign.h"

#include "platform/os_error.h"

#include <cerrno>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr std::size_t kKeyIdBytes = 8;

// Blank lines are dropped, so the callers' indexes count non-empty lines: a line "a", an empty
// line and a line "b" give two entries, with or without carriage returns. The views point into
// text, which has to outlive them.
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
    // Room for the whole groups of four plus three bytes for an unpadded rest: 6 characters get 6
    // / 4 * 3 + 3 = 6 bytes, of which the resize below keeps the 4 decoded ones.
    std::string out(clean.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    // Padded base64 is tried first, then unpadded. As no end pointer is passed, libsodium fails on
    // trailing characters it cannot decode, so a partly valid text is an error.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), clean.data(),
                          clean.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 &&
        sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), clean.data(),
                          clean.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0)
        return shell::make_error("not base64");
    out.resize(length);
    return out;
}

namespace {

// Relies on the length check in read_public_key for its fixed offsets: 0 to 1 the letters, 2 to 9
// the key id, from 10 the key.
struct PublicKey {
    std::string decoded; // "Ed", key id, key
    std::string_view key_id() const { return std::string_view(decoded).substr(2, kKeyIdBytes); }
    const unsigned char* key() const {
        return reinterpret_cast<const unsigned char*>(decoded.data() + 2 + kKeyIdBytes);
    }
};

struct Signature {
    std::string decoded; // algorithm, key id, signature over the data
    std::string global;  // signature over the data's signature and the trusted comment
    std::string trusted_comment;
    std::string_view algorithm() const { return std::string_view(decoded).substr(0, 2); }
    // "ED" marks a signature over the data's BLAKE2b hash, "Ed" one over the data itself; the case
    // of one letter picks the path.
    bool prehashed() const { return algorithm() == "ED"; }
    std::string_view key_id() const { return std::string_view(decoded).substr(2, kKeyIdBytes); }
    const unsigned char* data_signature() const {
        return reinterpret_cast<const unsigned char*>(decoded.data() + 2 + kKeyIdBytes);
    }
};

// The first line is not examined. The second has to decode to 2 + 8 + 32 = 42 bytes starting with
// "Ed".
shell::Result<PublicKey> read_public_key(std::string_view file) {
    auto key_lines = lines_of(file);
    if (key_lines.size() < 2)
        return shell::make_error("the update public key is not a minisign public key");
    auto key = base64_decode(key_lines[1]);
    if (!key || key->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key->compare(0, 2, "Ed") != 0)
        return shell::make_error("the update public key is not a minisign public key");
    return PublicKey{std::move(*key)};
}

// Expects four non-empty lines, of which the first is not examined: the second holds the data
// signature (2 + 8 + 64 = 74 bytes), the third the trusted comment and the fourth the global
// signature (64 bytes).
shell::Result<Signature> read_signature(std::string_view file) {
    auto sig_lines = lines_of(file);
    constexpr std::string_view kTrusted = "trusted comment: ";
    if (sig_lines.size() < 4 || sig_lines[2].substr(0, kTrusted.size()) != kTrusted)
        return shell::make_error("the update signature is not a minisign signature");
    auto signature = base64_decode(sig_lines[1]);
    auto global = base64_decode(sig_lines[3]);
    if (!signature || signature->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || !global ||
        global->size() != crypto_sign_BYTES)
        return shell::make_error("the update signature is not a minisign signature");
    Signature out{std::move(*signature), std::move(*global), std::string(sig_lines[2].substr(kTrusted.size()))};
    if (out.algorithm() != "Ed" && out.algorithm() != "ED")
        return shell::make_error("the update signature uses an unknown algorithm");
    return out;
}

// The key and the signature, once the signature is by that key and its trusted comment holds.
shell::Result<std::pair<PublicKey, Signature>> checked_signature(std::string_view public_key_file,
                                                                 std::string_view signature_file) {
    // sodium_init returns 1 when it has already run, so only a negative value is a failure and
    // each check may call it again.
    if (sodium_init() < 0)
        return shell::make_error("the signature library could not start");
    auto key = read_public_key(public_key_file);
    if (!key)
        return std::move(key).take_error();
    auto signature = read_signature(signature_file);
    if (!signature)
        return std::move(signature).take_error();
    // The key id is only a label and proves nothing; comparing it first gives a clearer message
    // than a failed verification would.
    if (signature->key_id() != key->key_id())
        return shell::make_error("the update was signed with another key (key id " +
                                 hex_key_id(signature->key_id()) + ", expected " + hex_key_id(key->key_id()) +
                                 ")");
    // The signed text is the 64 signature bytes followed directly by the comment, without its
    // "trusted comment: " prefix, so a comment moved over from another signature fails.
    std::string signed_comment(reinterpret_cast<const char*>(signature->data_signature()), crypto_sign_BYTES);
    signed_comment += signature->trusted_comment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature->global.data()),
                                    reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                    signed_comment.size(), key->key()) != 0)
        return shell::make_error("the update signature's trusted comment does not verify");
    return std::make_pair(std::move(*key), std::move(*signature));
}

shell::Result<void> data_matches(const PublicKey& key, const Signature& signature, const unsigned char* message,
                                 std::size_t size) {
    if (crypto_sign_verify_detached(signature.data_signature(), message, size, key.key()) != 0)
        return shell::make_error("the update package does not match its signature");
    return shell::ok();
}

} // namespace

shell::Result<std::string> minisign_trusted_comment(std::string_view public_key_file,
                                                    std::string_view signature_file) {
    auto checked = checked_signature(public_key_file, signature_file);
    if (!checked)
        return std::move(checked).take_error();
    return std::move(checked->second.trusted_comment);
}

shell::Result<void> minisign_verify(std::string_view data, std::string_view public_key_file,
                                    std::string_view signature_file) {
    auto checked = checked_signature(public_key_file, signature_file);
    if (!checked)
        return std::move(checked).take_error();
    const auto& [key, signature] = *checked;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (!signature.prehashed())
        return data_matches(key, signature, bytes, data.size());
    // Has to be the full 64 bytes and made without a key, as the signer hashed it; another length
    // would give a different digest.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, bytes, data.size(), nullptr, 0);
    return data_matches(key, signature, digest, sizeof digest);
}

// The caller keeps fd, which must be open for reading; mmap and pread leave its file position
// alone.
shell::Result<void> minisign_verify_file(int fd, std::string_view public_key_file,
                                         std::string_view signature_file) {
    auto checked = checked_signature(public_key_file, signature_file);
    if (!checked)
        return std::move(checked).take_error();
    const auto& [key, signature] = *checked;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return shell::make_error("the update package could not be read: " + os_error_text(errno));
    auto size = static_cast<std::size_t>(info.st_size);
    if (!signature.prehashed()) {
        // The plain form signs the bytes themselves, which the check needs in one piece: mapped from the
        // file, so they stay in the page cache rather than in the heap.
        if (size == 0)
            return data_matches(key, signature, nullptr, 0);
        // mmap rejects a length of 0, hence the separate answer for an empty file above.
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED)
            return shell::make_error("the update package could not be read: " + os_error_text(errno));
        auto matched = data_matches(key, signature, static_cast<const unsigned char*>(mapped), size);
        ::munmap(mapped, size);
        return matched;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<unsigned char> buffer(1 << 20);
    for (std::uint64_t offset = 0;;) {
        // Short reads are fine, as offset moves by what arrived: a 2.5 MiB file can take reads of
        // 1, 1 and 0.5 MiB, then a 0 ends the loop.
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return shell::make_error("the update package could not be read: " + os_error_text(errno));
        if (n == 0)
            break;
        crypto_generichash_update(&state, buffer.data(), static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state, digest, sizeof digest);
    return data_matches(key, signature, digest, sizeof digest);
}

} // namespace platform
