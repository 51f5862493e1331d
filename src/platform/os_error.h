#pragma once

// The one wording of an operating-system error in host messages: the system's text, then the code.

#include <string>

namespace platform {

// strerror text followed by " (os error N)".
std::string os_error_text(int code);

} // namespace platform
