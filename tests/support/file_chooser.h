#pragma once

// Driving the toolkit's native file chooser from a test as a user at the keyboard does.

#include "support/x11_window.h"

#include <chrono>
#include <string>

namespace testing_support {

// Waits up to `timeout` for a shown window titled `title`; its id, or empty when none came.
std::string wait_for_shown_window(const Env& env, const std::string& title,
                                  std::chrono::milliseconds timeout);

// In the file chooser titled `title`: open its location field (Ctrl+L), type `path` over what it holds,
// press Enter. A toolkit busy mapping the dialog can miss the first keys, so this types again while the
// chooser stays open, up to `timeout`; true once the chooser has closed.
bool choose_in_file_chooser(const Env& env, const std::string& title, const std::string& path,
                            std::chrono::milliseconds timeout = std::chrono::seconds(90));

} // namespace testing_support
