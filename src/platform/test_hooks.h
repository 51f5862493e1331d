#pragma once

// Hooks for the tests that drive the real program: a page script of the test's own, put into the page after
// ours; the page's console mirrored to standard error; and the updater pointed at a release server of the
// test's own. They are compiled into a test build only (the TAVRELIN_TEST_HOOKS option); in any other build
// each answers "none", whatever the environment says.

#include <optional>
#include <string>

namespace platform {

// The contents of the file TAVRELIN_TEST_PAGE_SCRIPT names, when set and readable.
std::optional<std::string> test_page_script();

// Whether TAVRELIN_PAGE_CONSOLE is "1".
bool mirror_page_console();

// A release manifest URL (TAVRELIN_TEST_UPDATER_ENDPOINT, plain HTTP allowed) and the base64 of the
// minisign public-key file that verifies its packages (TAVRELIN_TEST_UPDATER_PUBKEY), when both are set.
struct UpdaterOverride {
    std::string endpoint;
    std::string pubkey;
};
std::optional<UpdaterOverride> test_updater_override();

} // namespace platform
