#pragma once

// The GTK 3 + WebKitGTK 4.1 backend of the window-shell framework.

#include <memory>

#include "shell/backend.h"

namespace platform::gtk {

std::unique_ptr<shell::Backend> make_backend();

} // namespace platform::gtk
