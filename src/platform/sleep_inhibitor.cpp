/*
 * Asks logind for a sleep inhibitor in one blocking bus call and hands the caller a descriptor,
 * which release_sleep_inhibitor later closes.
 */
#include "platform/sleep_inhibitor.h"

#include "platform/glib_error.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kInhibitTimeoutMs = 5000;

} // namespace

shell::Result<int> take_sleep_inhibitor(const std::string& who, const std::string& why) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus)
        return shell::make_error(take_error_message(error));
    GUnixFDList* fds = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        g_variant_new("(ssss)", "sleep:idle", who.c_str(), why.c_str(), "block"), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, kInhibitTimeoutMs, nullptr, &fds, nullptr, &error);
    g_object_unref(bus);
    if (!reply)
        return shell::make_error(take_error_message(error));
    gint32 index = -1;
    // The reply carries only an index; the descriptor itself travels beside it in fds.
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    // g_unix_fd_list_get duplicates the descriptor, so it stays open when the list is released and
    // belongs to the caller.
    int fd = fds ? g_unix_fd_list_get(fds, index, &error) : -1;
    if (fds)
        g_object_unref(fds);
    // error is still null when the reply came without a descriptor list, hence the fixed text.
    if (fd < 0)
        return shell::make_error(error ? take_error_message(error)
                                       : "logind answered no inhibitor descriptor");
    return fd;
}

void release_sleep_inhibitor(int fd) {
    if (fd >= 0)
        ::close(fd);
}

} // namespace platform
