#pragma once

// Verification of minisign signatures with libsodium: the key id, the signature over the file (Ed25519
// over the bytes, or over their BLAKE2b-512 digest for the prehashed form) and the signature over the
// trusted comment. Pure functions; any thread.

#include "base/result.h"

#include <string>
#include <string_view>

namespace platform {

// `public_key_file` and `signature_file` are the texts of the .pub and .minisig files.
shell::Result<void> minisign_verify(std::string_view data, std::string_view public_key_file,
                                    std::string_view signature_file);
// The same for the whole of the open file `fd`, read from its start without holding it in memory.
shell::Result<void> minisign_verify_file(int fd, std::string_view public_key_file,
                                         std::string_view signature_file);

// The trusted comment of a signature, once its key id is the key's and the comment's own signature holds.
// Needs nothing of the signed data, so it can be checked before that is fetched.
shell::Result<std::string> minisign_trusted_comment(std::string_view public_key_file,
                                                    std::string_view signature_file);

// Decodes standard base64 (padding optional, whitespace ignored); nothing when it is not base64.
shell::Result<std::string> base64_decode(std::string_view text);

} // namespace platform
