#include "host/setup_app.h"

namespace host {

shell::Result<void> setup_app(shell::App&) { return shell::ok(); }

} // namespace host
