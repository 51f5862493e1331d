#pragma once

#include <nlohmann/json.hpp>

namespace shell {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
} // namespace shell
