#pragma once

#include <memory>

#include "shell/app.h"

namespace host {

// The plugins in the order they are registered and initialised.
void register_plugins(shell::Builder& builder);

// Assembles the host and runs it; returns the process exit status.
int run_application();

} // namespace host
