#include "host/dispatch_command.h"

namespace host {

bool dispatch_command(shell::App&, shell::PageCall&) { return false; }

} // namespace host
