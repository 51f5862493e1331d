#pragma once

// Answers requests of the app's own scheme from the embedded asset table: path decoding, the fallbacks to
// the entry page, content types, and for HTML the security policy extended with the page's hashes.
// Stateless apart from the prefetch it may be given; safe on any thread.

#include "shell/assets.h"
#include "shell/context.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The placeholders a page may carry where a fresh nonce belongs.
inline constexpr std::string_view kScriptNoncePlaceholder = "__HOST_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__HOST_STYLE_NONCE__";

class AssetPrefetch;

// `prefetch`, when given, answers first for the files it holds.
AssetResponse serve_asset(const AppContext& context, const std::string& raw_path,
                          AssetPrefetch* prefetch = nullptr);

// The asset key a request path stands for: percent-decoded (invalid UTF-8 replaced), one trailing "/"
// removed, empty meaning "index.html", components joined with "/" after a leading "/".
std::string asset_key_for_path(std::string_view raw_path);

// The policy with "script-src"/"style-src" extended by 'self', the nonces and the hashes.
std::string content_security_policy(std::string_view policy, const std::vector<CspHash>& hashes,
                                    const std::vector<std::string>& script_nonces,
                                    const std::vector<std::string>& style_nonces);

} // namespace shell
