#pragma once

// Reading the named arguments of a page call, with the framework's wording of argument errors:
// "invalid args `KEY` for command `NAME`: REASON". Pure functions; any thread.

#include "base/json.h"
#include "base/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace host {

shell::Result<std::string> text_arg(const shell::Json& args, const std::string& command,
                                    const std::string& key);
shell::Result<bool> bool_arg(const shell::Json& args, const std::string& command, const std::string& key);
// A non-negative 64-bit integer, or nothing when the key is absent or null.
shell::Result<std::optional<std::uint64_t>>
optional_u64_arg(const shell::Json& args, const std::string& command, const std::string& key);
// Any value, null included; only the key must be there.
shell::Result<shell::Json> any_arg(const shell::Json& args, const std::string& command,
                                   const std::string& key);

// The whole text of an argument error.
std::string invalid_arg(const std::string& command, const std::string& key, const std::string& reason);
// The reason for a value of the wrong type, e.g. "invalid type: string \"yes\", expected a boolean".
std::string type_error(const shell::Json& value, const std::string& expected);

} // namespace host
