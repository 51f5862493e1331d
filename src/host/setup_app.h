#pragma once

#include "shell/app.h"

namespace host {

// The setup hook: runs once on the main thread after the main window exists.
shell::Result<void> setup_app(shell::App& app);

} // namespace host
