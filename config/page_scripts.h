#pragma once

#include <string>
#include <vector>

namespace config {

// The page scripts injected into every page, in order: the core bridge, then the deep-link, dialog,
// process and updater page APIs. Each plugin script does nothing when the bridge is absent.
std::vector<std::string> global_api_scripts();

} // namespace config
