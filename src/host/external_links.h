#pragma once

// Opening web links in the user's browser. Stateless; any thread.

#include "base/result.h"

#include <functional>
#include <string>

namespace host {

// Starts the system opener on `url` (one argument, no shell, no waiting).
shell::Result<void> open_external_url(const std::string& url);

// The same checks, then `opener` in place of the system's; for tests.
using UrlOpener = std::function<shell::Result<void>(const std::string& url)>;
shell::Result<void> open_external_url(const std::string& url, const UrlOpener& opener);

} // namespace host
