#pragma once

#include "shell/app.h"
#include "shell/plugins/updater.h"

#include <memory>

namespace host {

// The plugins in the order they are registered and initialised.
void register_plugins(shell::Builder& builder, shell::plugins::UpdaterOptions updater = {});

// Assembles the host and runs it; returns the process exit status.
int run_application();

} // namespace host
