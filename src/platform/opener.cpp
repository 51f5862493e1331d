#include "platform/opener.h"

#include "platform/engine_memory.h"
#include "platform/file_mask.h"
#include "platform/glib_error.h"

#include <filesystem>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>

namespace platform {
namespace {

// ShowItems is answered at once by a file manager; a bus that does not answer is given up on quickly.
constexpr int kShowItemsTimeoutMs = 3000;

std::string file_uri(const std::filesystem::path& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    char* uri = g_file_get_uri(file);
    std::string text = uri;
    g_free(uri);
    g_object_unref(file);
    return text;
}

shell::Result<void> show_items(const std::string& uri) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        return shell::make_error(take_error_message(error));
    const char* uris[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs,
        nullptr, &error);
    g_object_unref(bus);
    if (!reply)
        return shell::make_error(take_error_message(error));
    g_variant_unref(reply);
    return shell::ok();
}

// The handler GIO would pick for `uri`: its scheme's default application, else the one for what the
// file at the URI holds.
GAppInfo* default_handler(const std::string& uri, GError** error) {
    GAppInfo* app = nullptr;
    char* scheme = g_uri_parse_scheme(uri.c_str());
    if (scheme && *scheme)
        app = g_app_info_get_default_for_uri_scheme(scheme);
    g_free(scheme);
    if (app)
        return app;
    GFile* file = g_file_new_for_uri(uri.c_str());
    app = g_file_query_default_handler(file, nullptr, error);
    g_object_unref(file);
    return app;
}

// Runs in the started program between fork and exec: only async-signal-safe calls here.
void take_user_mask(gpointer mask) {
    ::umask(static_cast<mode_t>(GPOINTER_TO_UINT(mask)));
}

} // namespace

shell::Result<void> open_uri(const std::string& uri) {
    GError* error = nullptr;
    GAppInfo* app = default_handler(uri, &error);
    if (!app)
        return shell::make_error(take_error_message(error));
    GList uris = {const_cast<char*>(uri.c_str()), nullptr, nullptr};
    // Our WebKit's memory settings are not the browser's.
    GAppLaunchContext* launch = g_app_launch_context_new();
    for (const char* name : engine_memory_set_here())
        g_app_launch_context_unsetenv(launch, name);
    g_app_launch_context_unsetenv(launch, kEngineMemorySetVariable);
    // A browser started here is the user's, and saves the user's files as the user's mask says. Only the
    // child takes that mask, so files our other threads write meanwhile stay private.
    bool started =
        G_IS_DESKTOP_APP_INFO(app)
            ? g_desktop_app_info_launch_uris_as_manager(
                  G_DESKTOP_APP_INFO(app), &uris, launch, G_SPAWN_SEARCH_PATH, take_user_mask,
                  GUINT_TO_POINTER(user_file_mask()), nullptr, nullptr, &error)
            : g_app_info_launch_uris(app, &uris, launch, &error);
    g_object_unref(launch);
    g_object_unref(app);
    if (!started)
        return shell::make_error(take_error_message(error));
    return shell::ok();
}

shell::Result<void> reveal_in_file_manager(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        absolute = path;
    if (show_items(file_uri(absolute)))
        return shell::ok();
    std::filesystem::path folder = absolute.parent_path();
    return open_uri(file_uri(folder.empty() ? absolute : folder));
}

} // namespace platform
