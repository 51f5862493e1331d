#pragma once

// Random (version 4) UUIDs in their 36-character lower-case hyphenated form. Thread-safe.

#include <string>

namespace rpc {

std::string random_uuid_v4();

} // namespace rpc
