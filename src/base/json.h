#pragma once

#include <nlohmann/json.hpp>

namespace shell {
// Insertion-ordered: what the page or the runtime wrote is handed on with its keys in their order.
using Json = nlohmann::ordered_json;
} // namespace shell
