#pragma once

// Hooks for the tests that drive the real window: a page script of the test's own, put into the page after
// ours, and the page's console mirrored to standard error. They are compiled into a test build only (the
// TAVRELIN_TEST_HOOKS option); in any other build both answer "none", whatever the environment says.

#include <optional>
#include <string>

namespace platform::gtk {

// The contents of the file TAVRELIN_TEST_PAGE_SCRIPT names, when set and readable.
std::optional<std::string> test_page_script();

// Whether TAVRELIN_PAGE_CONSOLE is "1".
bool mirror_page_console();

} // namespace platform::gtk
