/*
 * Reads the test settings from the environment. The preprocessor picks one of two sets of the same
 * functions, so callers need no conditions of their own.
 */
#include "platform/test_hooks.h"

#if TAVRELIN_TEST_HOOKS
#include <cstdlib>
#include <cstring>
#include <glib.h>
#endif

namespace platform {

#if TAVRELIN_TEST_HOOKS

namespace {

// A variable set to an empty string counts as unset.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

} // namespace

std::optional<std::string> test_page_script() {
    auto file = variable("TAVRELIN_TEST_PAGE_SCRIPT");
    if (!file)
        return std::nullopt;
    gchar* contents = nullptr;
    if (!g_file_get_contents(file->c_str(), &contents, nullptr, nullptr))
        return std::nullopt;
    // GLib ends the contents with a NUL, so they can be read as a C string; the script stops at
    // the first NUL in the file.
    std::string script(contents);
    g_free(contents);
    return script;
}

bool mirror_page_console() {
    return variable("TAVRELIN_PAGE_CONSOLE") == "1";
}

std::optional<UpdaterOverride> test_updater_override() {
    auto endpoint = variable("TAVRELIN_TEST_UPDATER_ENDPOINT");
    auto pubkey = variable("TAVRELIN_TEST_UPDATER_PUBKEY");
    // One value without the other is ignored, so an endpoint is never paired with a missing key.
    if (!endpoint || !pubkey)
        return std::nullopt;
    return UpdaterOverride{*endpoint, *pubkey};
}

#else

std::optional<std::string> test_page_script() {
    return std::nullopt;
}

bool mirror_page_console() {
    return false;
}

std::optional<UpdaterOverride> test_updater_override() {
    return std::nullopt;
}

#endif

} // namespace platform
