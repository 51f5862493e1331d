/*
 * Stands in for the logind service on a private bus. The constructor starts a dbus-daemon, then a
 * thread that connects to it, registers the Manager object, claims the name and runs a main loop.
 * Each Inhibit call gets the writing end of a new pipe while the reading end stays here, so
 * holds_open() can tell how many holds remain without any release message. m_ready turns true only
 * once the name is owned.
 */
#include "support/fake_logind.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace testing_support {
namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
  </interface>
</node>)";

} // namespace

struct FakeLogind::Impl {
    // A context of its own keeps this loop apart from the default one that the code under test may
    // use.
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* connection = nullptr;
    std::mutex mutex;
    std::vector<int> read_ends; // one per hold; the writing end went to the caller

    ~Impl() {
        for (int fd : read_ends)
            ::close(fd);
        if (connection)
            g_object_unref(connection);
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }
};

FakeLogind::FakeLogind() : m_impl(std::make_unique<Impl>()) {
    auto socket = m_dir.path() / "system_bus_socket";
    m_address = "unix:path=" + socket.string();
    m_bus =
        std::make_unique<Process>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                                                           "--nopidfile", "--address=" + m_address},
                                  base_env(m_dir.path()), m_dir.path(), "dbus");
    // Without a bus no thread is started; m_ready stays false and the destructor skips the join.
    if (!wait_until([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10)))
        return;

    m_thread = std::thread([this] {
        Impl& impl = *m_impl;
        // Must come before the object is registered: GDBus delivers its method calls to the
        // context that is the thread default at that time, and impl.loop runs this one.
        g_main_context_push_thread_default(impl.context);
        impl.connection = g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               GDBusMethodInvocation* invocation, gpointer data) {
                auto* self = static_cast<FakeLogind*>(data);
                int ends[2];
                if (::pipe2(ends, O_CLOEXEC) != 0) {
                    g_dbus_method_invocation_return_dbus_error(
                        invocation, "org.freedesktop.DBus.Error.Failed", "pipe failed");
                    return;
                }
                {
                    std::lock_guard lock(self->m_impl->mutex);
                    self->m_impl->read_ends.push_back(ends[0]);
                }
                GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1); // takes the descriptor
                // The 0 is an index into fds, not a descriptor number.
                g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0),
                                                                        fds);
                // Drops our reference; once the reply is sent, no copy of the writing end remains
                // on this side, which holds_open() relies on.
                g_object_unref(fds);
                ++self->m_taken;
            },
            nullptr,
            nullptr,
            {}};
        bool registered =
            impl.connection && node &&
            g_dbus_connection_register_object(impl.connection, "/org/freedesktop/login1", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr) != 0;
        if (node)
            g_dbus_node_info_unref(node);
        // The name is claimed after the object is registered, so a client that sees the name can
        // already reach Inhibit.
        GVariant* owned = registered
                              ? g_dbus_connection_call_sync(
                                    impl.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "RequestName",
                                    g_variant_new("(su)", "org.freedesktop.login1", 4u /* DO_NOT_QUEUE */),
                                    G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                              : nullptr;
        if (owned) {
            guint32 answer = 0;
            g_variant_get(owned, "(u)", &answer);
            g_variant_unref(owned);
            m_ready = answer == 1; // PRIMARY_OWNER
        }
        // Calls that arrive between the claim and this point wait in the context until the loop
        // runs.
        if (m_ready)
            g_main_loop_run(impl.loop);
        g_main_context_pop_thread_default(impl.context);
    });
    wait_until([&] { return m_ready.load(); }, std::chrono::seconds(10));
}

FakeLogind::~FakeLogind() {
    if (m_thread.joinable()) {
        // Queued on the loop's own context, the quit lands even when the loop has not started yet.
        g_main_context_invoke(
            m_impl->context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_impl->loop);
        m_thread.join();
    }
    // Only after the join, because the thread uses *m_impl; the connection goes before the daemon
    // it talks to.
    m_impl.reset();
    m_bus.reset();
}

int FakeLogind::holds_open() {
    std::lock_guard lock(m_impl->mutex);
    int open = 0;
    for (int fd : m_impl->read_ends) {
        // With an open writer and no data, the poll returns 0 at once and the hold counts; after a
        // hang-up it returns 1 and the hold does not. Two holds with one released give 1.
        pollfd p{fd, POLLIN, 0};
        // The read end sees a hang-up once every copy of the writing end is closed.
        open += ::poll(&p, 1, 0) == 0;
    }
    return open;
}

} // namespace testing_support
