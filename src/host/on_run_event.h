/*
 * Declares the callback handed to App::run, which does its cleanup on Exit.
 */
#pragma once

#include "shell/app.h"

namespace host {

void on_run_event(shell::App& app, const shell::RunEvent& event);

} // namespace host
