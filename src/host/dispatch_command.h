#pragma once

#include "shell/app.h"

namespace host {

// The page-command handler for the host's own commands; false when the name is not one of them.
bool dispatch_command(shell::App& app, shell::PageCall& call);

} // namespace host
