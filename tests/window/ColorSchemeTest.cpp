// prefers-color-scheme follows the desktop's dark preference: a private session bus with a stand-in for
// the desktop portal's settings tells the app "prefer dark", and the page's media query matches.

#include "support/x11_window.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <thread>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Runs a small D-Bus service that answers the desktop's colour-scheme query, and checks that the
// page in the real host sees a dark preference. The test starts a private bus, reads its address,
// puts the service on it, and then starts the host with that address in its environment. The
// service lives on its own thread with its own main loop, so it can answer while the test thread
// waits for the host's output. Two atomic flags carry its state back to the test thread.
constexpr const char* kPortalXml = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
  </interface>
</node>)";

// Serves org.freedesktop.portal.Settings.Read on `address` from its own thread and main context, each answer
// `delay` late (a portal that is still starting).
class FakePortal {
public:
    // Returns once the service's loop is running, or after five seconds without that, so a caller
    // has to check ready() before relying on it.
    explicit FakePortal(const std::string& address, std::chrono::milliseconds delay = 0ms)
        : m_delay(delay), m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE)) {
        m_thread = std::thread([this, address] {
            // Has to come before the object and the name are registered: GDBus delivers their
            // callbacks to the context that is the thread's default at that moment, and this
            // thread runs no other loop.
            g_main_context_push_thread_default(m_context);
            // A private connection rather than the shared one from g_bus_get, which by default
            // ends the process when its bus goes away. The message-bus flag makes GDBus introduce
            // itself to the daemon, which is needed before it can own a name.
            GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            if (bus) {
                GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kPortalXml, nullptr);
                static const GDBusInterfaceVTable vtable = {
                    [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
                        // Sleeping here holds up the service's whole loop, so queries that arrive
                        // together are answered one after another, each with its own delay.
                        std::this_thread::sleep_for(static_cast<FakePortal*>(self)->m_delay);
                        const gchar* ns = nullptr;
                        const gchar* key = nullptr;
                        // The ampersands borrow both strings from the parameters, so they are not
                        // freed here.
                        g_variant_get(params, "(&s&s)", &ns, &key);
                        // The reply is a variant inside a variant, (<<uint32 1>>): "(v)" adds one
                        // layer around the one made by hand. Other settings get an error reply, so
                        // the caller is not left waiting.
                        if (g_strcmp0(ns, "org.freedesktop.appearance") == 0 &&
                            g_strcmp0(key, "color-scheme") == 0)
                            g_dbus_method_invocation_return_value(
                                invocation,
                                g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(1))));
                        else
                            g_dbus_method_invocation_return_dbus_error(
                                invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
                    },
                    nullptr,
                    nullptr,
                    {}};
                g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", info->interfaces[0],
                                                  &vtable, this, nullptr, nullptr);
                g_bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr, nullptr);
                // Ready only once the loop runs, so that a quit can no longer be missed.
                GSource* idle = g_idle_source_new();
                g_source_set_callback(
                    idle,
                    [](gpointer self) {
                        static_cast<FakePortal*>(self)->m_ready = true;
                        return G_SOURCE_REMOVE;
                    },
                    this, nullptr);
                // Attached to this thread's context by hand, because g_idle_add would use the
                // global default context, which this loop does not serve.
                g_source_attach(idle, m_context);
                g_source_unref(idle);
                g_main_loop_run(m_loop);
                g_dbus_node_info_unref(info);
                g_object_unref(bus);
            } else {
                m_failed = true;
            }
            g_main_context_pop_thread_default(m_context);
        });
        wait_until([this] { return m_ready.load(); }, 5s);
    }
    // Waits until the thread has either entered its loop or given up, since a quit sent before the
    // loop runs would be lost and the join would hang. The join comes before the unrefs because
    // the thread still uses the loop and the context until it ends.
    ~FakePortal() {
        wait_until([this] { return m_ready.load() || m_failed.load(); }, 5s);
        g_main_loop_quit(m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    bool ready() const { return m_ready; }

private:
    std::chrono::milliseconds m_delay;
    GMainContext* m_context;
    GMainLoop* m_loop;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_ready{false};
    std::thread m_thread;
};

// The portal's answer delay: at once, and late enough that GTK has started before it comes.
class ColorScheme : public RealWindowTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(ColorScheme, FollowsTheDesktopsDarkPreference) {
    Process bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, env, home.path(),
                "bus");
    // The daemon prints its address on standard output, descriptor 1, and the first line of that
    // is the address.
    ASSERT_TRUE(bus.wait_for_output("unix:", 10s)) << bus.stderr_text();
    std::string address = bus.stdout_text();
    address = address.substr(0, address.find('\n'));
    FakePortal portal(address, std::chrono::milliseconds(GetParam()));
    ASSERT_TRUE(portal.ready());

    env["DBUS_SESSION_BUS_ADDRESS"] = address;
    keep_sidecar_out(env, home.path());
    set_page_script(env, home.path(),
                    "console.log('probe-dark=' + matchMedia('(prefers-color-scheme: dark)').matches);\n");

    Process host({TAVRELIN_BINARY}, env, home.path(), "host");
    ASSERT_TRUE(host.wait_for_output("probe-dark=", 30s, true)) << host.stderr_text();
    // The first wait accepts either answer, so a page that reports false fails here after one
    // second instead of thirty.
    EXPECT_TRUE(host.wait_for_output("probe-dark=true", 1s, true)) << host.stderr_text();
    host.signal(SIGTERM);
    EXPECT_TRUE(host.wait_for_exit(10s).has_value());
    bus.kill_and_wait();
}

// The values are milliseconds and name the runs "after0ms" and "after400ms".
INSTANTIATE_TEST_SUITE_P(PortalAnswers, ColorScheme, ::testing::Values(0, 400),
                         [](const auto& info) { return "after" + std::to_string(info.param) + "ms"; });
