#pragma once

// Answers requests of the app's own scheme from the embedded asset table. Safe on any thread.

#include <string>

#include "shell/assets.h"
#include "shell/context.h"

namespace shell {

AssetResponse serve_asset(const AppContext& context, const std::string& raw_path);

} // namespace shell
