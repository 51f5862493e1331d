#include "host/on_run_event.h"

namespace host {

void on_run_event(shell::App&, const shell::RunEvent&) {}

} // namespace host
