/*
 * Reads two environment variables on each call in a test build, and otherwise provides stubs with
 * fixed answers.
 */
#include "platform/gtk/test_hooks.h"

#if TAVRELIN_TEST_HOOKS
#include <cstdlib>
#include <cstring>
#include <glib.h>
#endif

namespace platform::gtk {

#if TAVRELIN_TEST_HOOKS

std::optional<std::string> test_page_script() {
    const char* file = std::getenv("TAVRELIN_TEST_PAGE_SCRIPT");
    if (!file || !*file)
        return std::nullopt;
    gchar* contents = nullptr;
    if (!g_file_get_contents(file, &contents, nullptr, nullptr))
        return std::nullopt;
    // GLib hands over a zero-terminated buffer, so it is copied and then freed with g_free; an
    // empty file gives an empty script, not nullopt.
    std::string script(contents);
    g_free(contents);
    return script;
}

bool mirror_page_console() {
    const char* console = std::getenv("TAVRELIN_PAGE_CONSOLE");
    return console && std::strcmp(console, "1") == 0;
}

#else

std::optional<std::string> test_page_script() {
    return std::nullopt;
}

bool mirror_page_console() {
    return false;
}

#endif

} // namespace platform::gtk
