#pragma once

#include "shell/app.h"

#include <string>
#include <vector>

namespace host {

// A later launch of the program handed its command line to this instance.
void on_second_instance(shell::App& app, std::vector<std::string> args, std::string cwd);

} // namespace host
