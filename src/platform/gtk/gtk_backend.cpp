#include "platform/gtk/gtk_backend.h"

#include "platform/engine_memory.h"
#include "platform/gtk/drawing_path.h"

#include "platform/test_hooks.h"
#include "shell/page_bridge.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/random.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <webkit2/webkit2.h>

namespace platform::gtk {
namespace {

constexpr const char* kScheme = "app";
constexpr const char* kOriginPrefix = "app://localhost/";
constexpr const char* kMessageChannel = "hostBridge";

// What runs when the display is gone; set by the loop, read by the handlers below on the UI thread.
std::function<int()> g_on_display_lost;

[[noreturn]] void end_for_lost_display() {
    // The clean-up runs once; a display error during it (or one before the loop was set up) ends at once,
    // as the toolkit would have.
    static bool ending = false;
    int status = 1;
    if (!std::exchange(ending, true) && g_on_display_lost)
        status = g_on_display_lost();
    std::fflush(nullptr);
    _exit(status);
}

// Xlib calls this when the connection to the X server breaks, and exits the process when it returns. GDK's
// own handler exits at once with status 1; ours runs the app's exit clean-up first (the runtime stopped,
// keep-awake released), so a session's end leaves nothing of the app behind.
int on_x_io_error(Display*) {
    std::fprintf(stderr, "tavrelin: lost the connection to the X display\n");
    end_for_lost_display();
}

void watch_display(GdkDisplay* display) {
    if (!display)
        return;
    if (GDK_IS_X11_DISPLAY(display))
        XSetIOErrorHandler(&on_x_io_error);
    // Other backends say so when they lose their display with an error.
    g_signal_connect(display, "closed", G_CALLBACK(+[](GdkDisplay*, gboolean is_error, gpointer) {
                         if (is_error)
                             end_for_lost_display();
                     }),
                     nullptr);
}

class GtkEventLoop final : public shell::EventLoop {
public:
    ~GtkEventLoop() override {
        // Whoever set it goes with the loop; a display lost later just ends the process.
        g_on_display_lost = nullptr;
        // With its last source gone GLib gives the signal back its default action.
        for (guint source : m_signal_sources)
            g_source_remove(source);
    }
    void post(std::function<void()> task) override {
        auto* heap = new std::function<void()>(std::move(task));
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
    void run() override { gtk_main(); }
    void quit() override { gtk_main_quit(); }
    void on_termination_request(std::function<void()> handler) override {
        m_on_termination = std::move(handler);
        if (!m_signal_sources.empty())
            return;
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            m_signal_sources.push_back(g_unix_signal_add(
                signal,
                [](gpointer data) -> gboolean {
                    auto* self = static_cast<GtkEventLoop*>(data);
                    if (self->m_on_termination)
                        self->m_on_termination();
                    return G_SOURCE_CONTINUE;
                },
                this));
    }

    void on_display_lost(std::function<int()> handler) override { g_on_display_lost = std::move(handler); }

private:
    std::function<void()> m_on_termination;
    std::vector<guint> m_signal_sources;
};

// The web context is shared by every window; its scheme handler serves the app's own pages.
struct SchemeRoute {
    std::function<shell::AssetResponse(const std::string&)> serve;
};

std::string origin_of(const char* uri) {
    if (!uri)
        return {};
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed)
        return {};
    std::string origin = std::string(g_uri_get_scheme(parsed)) + "://" +
                         (g_uri_get_host(parsed) ? g_uri_get_host(parsed) : "");
    if (int port = g_uri_get_port(parsed); port > 0)
        origin += ":" + std::to_string(port);
    g_uri_unref(parsed);
    return origin;
}

// The user's locale as a web language tag ("en_US.UTF-8" → "en-US"); unset, WebKit would report "C".
std::string preferred_language() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0)
            continue;
        std::string tag(value);
        tag = tag.substr(0, tag.find_first_of(".@"));
        for (char& c : tag)
            if (c == '_')
                c = '-';
        if (!tag.empty())
            return tag;
    }
    return "en-US";
}

// 32 hex characters from the kernel's random source; a frame that never saw it cannot forge it.
std::string fresh_bridge_token() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            std::abort();
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

// What one message's reply needs: WebKit's reply object, and the script context the message's value came
// in, in which the answer's value is made.
struct ReplyHandles {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    bool settled;
};

// WebKit's reply object talks to the web process when it is settled or let go, so both happen on the UI
// thread; an answer dropped on another thread (the loop ending) lets go of it there, or never.
void release_reply(const ReplyHandles& handles) {
    if (!handles.settled)
        webkit_script_message_reply_return_error_message(handles.reply,
                                                         "the host dropped this call without an answer");
    webkit_script_message_reply_unref(handles.reply);
    g_object_unref(handles.context);
}

class GtkPageReply final : public shell::PageReply {
public:
    GtkPageReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : m_handles{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context)), false} {}
    ~GtkPageReply() override {
        if (g_main_context_is_owner(g_main_context_default())) {
            release_reply(m_handles);
            return;
        }
        g_idle_add(
            [](gpointer data) {
                std::unique_ptr<ReplyHandles> handles(static_cast<ReplyHandles*>(data));
                release_reply(*handles);
                return G_SOURCE_REMOVE;
            },
            new ReplyHandles(m_handles));
    }
    // The page reads the flag and the JSON text from one string: a string is handed over as it is, where a
    // tree would be built here and taken apart again in the page.
    void settle(bool ok, std::string_view value_literal) override {
        if (std::exchange(m_handles.settled, true))
            return;
        std::string text;
        text.reserve(value_literal.size() + 1);
        text += ok ? '1' : '0';
        text += value_literal;
        JSCValue* value = jsc_value_new_string(m_handles.context, text.c_str());
        webkit_script_message_reply_return_value(m_handles.reply, value);
        g_object_unref(value);
    }

private:
    ReplyHandles m_handles;
};

class GtkWebWindow final : public shell::WebWindow {
public:
    static shell::Result<std::unique_ptr<shell::WebWindow>> create(shell::WindowSetup setup);
    ~GtkWebWindow() override {
        if (m_window) {
            g_signal_handlers_disconnect_by_data(m_window, this);
            g_signal_handlers_disconnect_by_data(m_view, this);
            g_signal_handlers_disconnect_by_data(m_manager, this);
            gtk_widget_destroy(GTK_WIDGET(m_window));
        }
    }
    const std::string& label() const override { return m_label; }
    void evaluate_script(const std::string& script, std::function<void()> done) override {
        if (!done) {
            webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()),
                                                nullptr, nullptr, nullptr, nullptr, nullptr);
            return;
        }
        auto* pending = new std::function<void()>(std::move(done));
        webkit_web_view_evaluate_javascript(
            m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void()>> finished(static_cast<std::function<void()>*>(data));
                if (JSCValue* value =
                        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr))
                    g_object_unref(value);
                (*finished)();
            },
            pending);
    }
    void set_zoom(double factor) override { webkit_web_view_set_zoom_level(m_view, factor); }
    void present() override { gtk_window_present(m_window); }
    void show_open_dialog(const shell::OpenDialogOptions& options, shell::OpenDialogDone done) override;

private:
    GtkWebWindow(std::string label, shell::WindowCallbacks callbacks)
        : m_label(std::move(label)), m_callbacks(std::move(callbacks)) {}

    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer data);
    const std::string& page_origin();
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data);
    static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint, gint, guint time, gpointer data);
    static void on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint,
                                      guint time, gpointer data);
    bool m_taking_drop = false;
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                     gpointer data);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);

    std::string m_label;
    shell::WindowCallbacks m_callbacks;
    std::string m_bridge_token = fresh_bridge_token();
    std::string m_origin_uri; // the address m_origin was read from
    std::string m_origin;
    GtkWindow* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    WebKitUserContentManager* m_manager = nullptr;
    SchemeRoute* m_route = nullptr;
};

gboolean GtkWebWindow::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                         WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    // Held from here on, so that whatever becomes of the message its promise is settled.
    auto way_back = std::make_shared<GtkPageReply>(reply, jsc_value_get_context(value));
    if (!jsc_value_is_string(value))
        return TRUE;
    char* text = jsc_value_to_string(value);
    shell::PageMessage message;
    message.window_label = self->m_label;
    message.origin = self->page_origin();
    message.body = text ? text : "";
    g_free(text);
    // Every frame can reach the channel, but only the top frame's core script knows the token. The request
    // read here travels on, so the framework does not read the body a second time.
    message.request = shell::parse_bridge_request(message.body);
    message.main_frame = message.request && message.request->token == self->m_bridge_token;
    message.reply = std::move(way_back);
    if (self->m_callbacks.on_page_message)
        self->m_callbacks.on_page_message(std::move(message));
    return TRUE;
}

const std::string& GtkWebWindow::page_origin() {
    // Parsed again only when the page's address changed since the last message.
    const char* uri = webkit_web_view_get_uri(m_view);
    if (!uri || m_origin_uri != uri) {
        m_origin_uri = uri ? uri : "";
        m_origin = origin_of(uri);
    }
    return m_origin;
}

gboolean GtkWebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    if (self->m_callbacks.on_close_requested) {
        // The framework destroys the window itself (which deletes `self`), so GTK must not.
        auto callback = self->m_callbacks.on_close_requested;
        callback();
        return TRUE;
    }
    return FALSE;
}

gboolean GtkWebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        // Our pages only ever navigate within the app's origin; links leave through open_external.
        if (!uri || std::strncmp(uri, kOriginPrefix, std::strlen(kOriginPrefix)) != 0) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

void GtkWebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    if (event == WEBKIT_LOAD_COMMITTED && self->m_callbacks.on_page_reset)
        self->m_callbacks.on_page_reset();
}

GdkAtom uri_list_target() {
    return gdk_atom_intern_static_string("text/uri-list");
}

gboolean GtkWebWindow::on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                    gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    GList* targets = gdk_drag_context_list_targets(context);
    if (!g_list_find(targets, uri_list_target()))
        return FALSE;
    self->m_taking_drop = true;
    gtk_drag_get_data(widget, context, uri_list_target(), time);
    g_signal_stop_emission_by_name(widget, "drag-drop");
    return TRUE;
}

void GtkWebWindow::on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                         GtkSelectionData* selection, guint, guint time, gpointer data) {
    auto* self = static_cast<GtkWebWindow*>(data);
    if (!self->m_taking_drop)
        return;
    self->m_taking_drop = false;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    std::vector<std::string> paths;
    if (gchar** uris = gtk_selection_data_get_uris(selection)) {
        for (gchar** uri = uris; *uri; ++uri)
            if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.emplace_back(path);
                g_free(path);
            }
        g_strfreev(uris);
    }
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (!paths.empty() && self->m_callbacks.on_file_drop)
        self->m_callbacks.on_file_drop(std::move(paths));
}

void GtkWebWindow::show_open_dialog(const shell::OpenDialogOptions& options, shell::OpenDialogDone done) {
    GtkFileChooserAction action =
        options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string title = options.title.value_or(options.directory ? "Choose a folder" : "Choose a file");
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title.c_str(), m_window, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    if (!options.directory) {
        for (const auto& filter : options.filters) {
            GtkFileFilter* gtk_filter = gtk_file_filter_new();
            gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
            for (const auto& extension : filter.extensions)
                gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
            gtk_file_chooser_add_filter(chooser, gtk_filter);
        }
    }
    if (options.default_path) {
        if (g_file_test(options.default_path->c_str(), G_FILE_TEST_IS_DIR))
            gtk_file_chooser_set_current_folder(chooser, options.default_path->c_str());
        else
            gtk_file_chooser_set_filename(chooser, options.default_path->c_str());
    } else if (options.directory) {
        // Left alone, the chooser opens on its recent-files list, where a folder typed in cannot be chosen.
        gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    }
    struct Pending {
        GtkFileChooserNative* dialog;
        shell::OpenDialogDone done;
    };
    auto* pending = new Pending{dialog, std::move(done)};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
                         std::unique_ptr<Pending> p(static_cast<Pending*>(data));
                         std::vector<std::string> paths;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(p->dialog));
                             for (GSList* f = files; f; f = f->next) {
                                 paths.emplace_back(static_cast<char*>(f->data));
                                 g_free(f->data);
                             }
                             g_slist_free(files);
                         }
                         p->done(std::move(paths));
                         g_object_unref(p->dialog);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* route = static_cast<SchemeRoute*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    // Keep the path as sent (escapes included): decoding is the asset service's job.
    std::string raw_path = "/";
    if (uri) {
        std::string text(uri);
        auto after_scheme = text.find("://");
        auto path_start =
            after_scheme == std::string::npos ? std::string::npos : text.find('/', after_scheme + 3);
        if (path_start != std::string::npos) {
            raw_path = text.substr(path_start);
            raw_path = raw_path.substr(0, raw_path.find_first_of("?#"));
        }
    }
    shell::AssetResponse answer = route->serve(raw_path);
    auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
        body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.mime_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    soup_message_headers_replace(headers, "Content-Type", answer.mime_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

WebKitWebContext* shared_context(const std::filesystem::path& data_dir, SchemeRoute* route) {
    static WebKitWebContext* context = nullptr;
    if (context)
        return context;
    std::string base = (data_dir / "webview").string();
    std::string cache = (data_dir / "webview-cache").string();
    WebKitWebsiteDataManager* data =
        data_dir.empty() ? webkit_website_data_manager_new_ephemeral()
                         : webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                                           "base-cache-directory", cache.c_str(), nullptr);
    context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
    g_object_unref(data);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    webkit_web_context_register_uri_scheme(context, kScheme, &on_scheme_request, route, nullptr);
    std::string language = preferred_language();
    const gchar* languages[] = {language.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
    return context;
}

shell::Result<std::unique_ptr<shell::WebWindow>> GtkWebWindow::create(shell::WindowSetup setup) {
    const auto& def = setup.definition;
    std::unique_ptr<GtkWebWindow> self(new GtkWebWindow(def.label, std::move(setup.callbacks)));
    // The context, and with it the scheme handler, outlives every window; so does its route.
    static SchemeRoute* route = new SchemeRoute{self->m_callbacks.serve_asset};
    self->m_route = route;

    self->m_manager = webkit_user_content_manager_new();
    if (setup.context.config.inject_global_api) {
        for (const auto& text : setup.context.global_api_scripts.scripts) {
            std::string source = shell::bind_bridge_token(text, self->m_bridge_token);
            WebKitUserScript* script =
                webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(self->m_manager, script);
            webkit_user_script_unref(script);
        }
    }
    // A test build may add one page script of the test's own after ours.
    if (auto extra = platform::test_page_script()) {
        WebKitUserScript* script =
            webkit_user_script_new(extra->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(self->m_manager, script);
        webkit_user_script_unref(script);
    }
    // Each message's promise carries its answer back: one message each way, where an answer script would
    // take two more (the script, and the web process's word that it ran).
    g_signal_connect(self->m_manager,
                     (std::string("script-message-with-reply-received::") + kMessageChannel).c_str(),
                     G_CALLBACK(on_script_message), self.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(self->m_manager, kMessageChannel,
                                                                           nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    if (platform::mirror_page_console())
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    apply_drawing_path(settings, self->m_manager);

    WebKitWebContext* context = shared_context(setup.data_dir, self->m_route);
    self->m_view =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                     self->m_manager, "settings", settings, nullptr));
    g_object_unref(settings);
    g_signal_connect(self->m_view, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
    g_signal_connect(self->m_view, "load-changed", G_CALLBACK(on_load_changed), self.get());
    if (def.drag_drop_enabled) {
        // Our handlers run before the web view's own, which would otherwise open the dropped file.
        g_signal_connect(self->m_view, "drag-drop", G_CALLBACK(on_drag_drop), self.get());
        g_signal_connect(self->m_view, "drag-data-received", G_CALLBACK(on_drag_data_received), self.get());
    }

    self->m_window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(self->m_window, def.title.c_str());
    gtk_window_set_default_size(self->m_window, static_cast<int>(def.width), static_cast<int>(def.height));
    gtk_window_set_resizable(self->m_window, def.resizable);
    GdkGeometry hints{};
    int mask = 0;
    if (def.min_width || def.min_height) {
        hints.min_width = static_cast<int>(def.min_width.value_or(0));
        hints.min_height = static_cast<int>(def.min_height.value_or(0));
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (def.max_width || def.max_height) {
        hints.max_width = static_cast<int>(def.max_width.value_or(G_MAXINT));
        hints.max_height = static_cast<int>(def.max_height.value_or(G_MAXINT));
        mask |= GDK_HINT_MAX_SIZE;
    }
    if (mask)
        gtk_window_set_geometry_hints(self->m_window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
    const auto& icon = setup.context.default_window_icon;
    if (icon.width && icon.rgba.size() == static_cast<std::size_t>(icon.width) * icon.height * 4) {
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
            icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
            static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
        gtk_window_set_icon(self->m_window, pixbuf);
        g_object_unref(pixbuf);
    }
    gtk_container_add(GTK_CONTAINER(self->m_window), GTK_WIDGET(self->m_view));
    g_signal_connect(self->m_window, "delete-event", G_CALLBACK(on_delete), self.get());

    std::string url =
        def.url.find("://") != std::string::npos ? def.url : std::string(kOriginPrefix) + def.url;
    webkit_web_view_load_uri(self->m_view, url.c_str());
    if (def.visible)
        gtk_widget_show_all(GTK_WIDGET(self->m_window));
    return std::unique_ptr<shell::WebWindow>(std::move(self));
}

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";

// The desktop's colour preference (org.freedesktop.appearance color-scheme: 1 means prefer dark) as the
// GTK dark-theme switch, which the web view turns into prefers-color-scheme.
void apply_color_scheme(GVariant* value) {
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    if (!value)
        return;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     g_variant_get_uint32(value) == 1 ? TRUE : FALSE, nullptr);
    g_variant_unref(value);
}

// What the desktop said about its colour scheme: the session bus (null without one) and the portal's
// reply (null when it did not answer).
struct DesktopColorScheme {
    GDBusConnection* bus = nullptr;
    GVariant* reply = nullptr;
};

// The session bus's address, read before GTK starts (GTK edits the environment while it starts, and the
// lookup runs beside it). Without a known session bus GLib would autolaunch one; a desktop without a bus
// has no preference.
std::optional<std::string> session_bus_address() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    bool known_bus =
        (address && *address) ||
        (runtime && *runtime && g_file_test((std::string(runtime) + "/bus").c_str(), G_FILE_TEST_EXISTS));
    if (!known_bus)
        return std::nullopt;
    gchar* found = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!found)
        return std::nullopt;
    std::string text(found);
    g_free(found);
    return text;
}

// Only GIO calls on a bus of its own, so that it can run on a thread of its own while GTK starts.
DesktopColorScheme read_desktop_color_scheme(std::optional<std::string> address) {
    if (!address)
        return {};
    DesktopColorScheme found;
    found.bus = g_dbus_connection_new_for_address_sync(
        address->c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!found.bus)
        return {}; // No session bus: keep the toolkit's own theme.
    found.reply =
        g_dbus_connection_call_sync(found.bus, kPortal, kPortalPath, kPortalSettings, "Read",
                                    g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                                    G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    return found;
}

// On the UI thread, after GTK has started and before any window exists.
void follow_desktop_color_scheme(DesktopColorScheme found) {
    if (!found.bus)
        return;
    if (found.reply) {
        GVariant* value = nullptr;
        g_variant_get(found.reply, "(v)", &value);
        apply_color_scheme(value);
        g_variant_unref(found.reply);
    }
    g_dbus_connection_signal_subscribe(
        found.bus, kPortal, kPortalSettings, "SettingChanged", kPortalPath, "org.freedesktop.appearance",
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer) {
            const gchar* ns = nullptr;
            const gchar* key = nullptr;
            GVariant* value = nullptr;
            g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
            if (key && std::strcmp(key, "color-scheme") == 0)
                apply_color_scheme(value);
            else if (value)
                g_variant_unref(value);
        },
        nullptr, nullptr);
    // The connection stays open for the signal for the life of the process.
}

void release(DesktopColorScheme found) {
    if (found.reply)
        g_variant_unref(found.reply);
    if (found.bus)
        g_object_unref(found.bus);
}

class GtkBackend final : public shell::Backend {
public:
    shell::Result<std::unique_ptr<shell::EventLoop>> create_event_loop() override {
        // The desktop's colour scheme is asked for while GTK starts (both take a while; a portal that is
        // not running yet may take up to the call's 500 ms), and still applied before any window exists.
        auto color_scheme = std::async(std::launch::async | std::launch::deferred, read_desktop_color_scheme,
                                       session_bus_address());
        bool started = gtk_init_check(nullptr, nullptr);
        DesktopColorScheme found = color_scheme.get();
        if (!started) {
            release(found);
            return shell::make_error("failed to initialise GTK: cannot open the display");
        }
        follow_desktop_color_scheme(found);
        watch_display(gdk_display_get_default());
        return std::unique_ptr<shell::EventLoop>(std::make_unique<GtkEventLoop>());
    }
    shell::Result<std::unique_ptr<shell::WebWindow>> create_window(shell::WindowSetup setup) override {
        return GtkWebWindow::create(std::move(setup));
    }
};

} // namespace

std::unique_ptr<shell::Backend> make_backend() {
    // Before any web view: WebKit's processes read it when they start.
    platform::apply_engine_memory();
    apply_drawing_environment();
    return std::make_unique<GtkBackend>();
}

} // namespace platform::gtk
