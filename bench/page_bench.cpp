// The page side of the host against bare WebKitGTK windows of this program's own, side by side:
//   events   10,000 runtime notifications from a socket to a page listener: the host's reader, delivery
//            window and App::emit against a bare window that reads the same socket and runs one script
//            per read (the batched anchor). Also checks that none is lost, that they arrive in order, and
//            how much the host's memory grows over the rounds.
//   bridge   sequential `host_env_get` calls from the page through hostBridge and the host's dispatcher,
//            against a bare script message answered through its own reply.
//   start-up exec of the program to its first page script, against a bare window loading the same UI
//            files from disk; the host also once per round without launching the runtime, for the note.
// `page_bench events|bridge|startup` runs the rounds and prints the benchmark rows; the other modes are
// the processes measured. Events and bridge keep a window of each side open side by side and let them take
// turns, so that each pair of turns sees the same moment of a shared machine, whose speed drifts over
// seconds (a bridge turn is 2,000 calls, an events turn five floods back to back); start-up runs one
// process of each side per round. Needs a display (bench/suites/page starts Xvfb).

#include "host/dispatch_command.h"
#include "host/host_env.h"
#include "platform/engine_memory.h"
#include "platform/gtk/drawing_path.h"
#include "platform/gtk/gtk_backend.h"
#include "rpc/delivery_window.h"
#include "rpc/rpc_client.h"
#include "shell/app.h"
#include "shell/page_bridge.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtk/gtk.h>
#include <iostream>
#include <libsoup/soup.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <webkit2/webkit2.h>

extern char** environ;

namespace {

using shell::Json;
using Clock = std::chrono::steady_clock;

constexpr int kEvents = 10000;
// An events turn sends this many floods back to back, so that what one leaves behind lands in its own
// side's next one, as in a long flood, and reports the time per flood.
constexpr int kFloodsPerTurn = 5;
constexpr int kBridgeCalls = 2000;
// Events and bridge: pairs of processes, one window of each side, each pair taking PAGE_BENCH_ROUNDS
// turns after one warm-up turn.
constexpr int kProcessPairs = 3;
constexpr const char* kFirstScriptMarker = "page-bench-first-script";

// What dominates, from timestamps along the way (exec, GTK up, window, each file served, first script) and
// the runtime's CPU time: the host's own work before its window is a few milliseconds, its launch of the
// runtime (a vfork-style spawn that closes the other descriptors with close_range) 1-3 and a file served
// about 1; the toolkit's and WebKit's start take what they take in the bare window. What the host adds is
// the runtime's Node.js start beside WebKit's processes, 200-400 ms of CPU by the load: Node 20 reads its
// root certificates and NODE_EXTRA_CA_CERTS, when set (as on this machine), before V8 starts (a fifth to
// a half of it), its bootstrap and ES module loader take most of the rest, the stand-in's own state and
// listen about a sixth. The web process asks for the first script later than the bare window's because
// the bridge's document-start scripts set up the page's script world first (one empty script costs the
// same); asking for that script earlier (a preload header) moved the request, not the first script.
constexpr const char* kStartupProfile =
    "the host's own work before the window is ~5 ms and ~1 ms a file served; it adds the runtime's Node.js "
    "start, 200-400 ms CPU beside WebKit's processes (Node 20 loading its root store and NODE_EXTRA_CA_CERTS "
    "before V8, then its bootstrap and ES module loader; the stand-in's own part about a sixth); tried: a "
    "preload header for the first script (it moved the request, not the script)";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

long rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// One notification line as the runtime writes it; `seq` counts across rounds.
std::string event_line(int seq) {
    return R"({"kind":"event","event":{"type":"chat.delta","seq":)" + std::to_string(seq) +
           R"(,"threadId":"th-bench","text":"a few words of a streamed answer, as the runtime sends them"}})"
           "\n";
}

void write_events(int fd, int first, int count) {
    std::string batch;
    for (int seq = first; seq < first + count; ++seq) {
        batch += event_line(seq);
        if (batch.size() < 16384 && seq + 1 < first + count)
            continue;
        for (std::size_t done = 0; done < batch.size();) {
            ssize_t n = ::send(fd, batch.data() + done, batch.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<std::size_t>(n);
        }
        batch.clear();
    }
}

// The page's half of each measurement. `listenerCode` receives events, `invoke` calls the native side.
const char* kEventsPage = R"JS(
let seen = 0, next = 0, ordered = true;
function onEvent(e) {
  if (e.payload.seq !== next) ordered = false;
  next = e.payload.seq + 1;
  if (++seen % EVENTS === 0) invoke("bench_done", { seen: seen, ordered: ordered });
}
)JS";

// `bench_turn` answers when the driver gives this window its turn: true for a round, false at the end.
const char* kBridgePage = R"JS(
async function runBridge() {
  while (await invoke("bench_turn", {})) {
    const start = performance.now();
    for (let i = 0; i < CALLS; i++) await invoke("host_env_get", {});
    await invoke("bench_done", { ms: performance.now() - start });
  }
}
)JS";

std::string with_counts(std::string text) {
    auto put = [&](const std::string& name, int value) {
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name))
            text.replace(at, name.size(), std::to_string(value));
    };
    put("EVENTS", kEvents);
    put("CALLS", kBridgeCalls);
    return text;
}

std::string host_page(const std::string& mode) {
    std::string body = "const invoke = (c, a) => hostBridge.invoke(c, a);\n" +
                       with_counts(std::string(kEventsPage) + kBridgePage);
    if (mode == "events")
        body += "hostBridge.listen('sidecar-event', onEvent).then(() => invoke('bench_ready', {}));\n";
    else
        body += "invoke('bench_ready', {}).then(runBridge);\n";
    return "<!doctype html><meta charset=utf-8><title>bench</title><script>" + body + "</script>";
}

// The bare page: its own small bridge over one script message channel and a batch entry for events.
std::string bare_page(const std::string& mode) {
    std::string body = R"JS(
let nextId = 1; const handlers = [];
function invoke(cmd, args) {
  return webkit.messageHandlers.bench.postMessage(JSON.stringify({ id: nextId++, cmd: cmd, args: args }))
    .then((text) => JSON.parse(text));
}
window.benchDeliver = (list) => {
  for (const payload of list)
    for (const h of handlers) { try { h({ event: "sidecar-event", payload: payload }); } catch (e) { console.error(e); } }
};
)JS" + with_counts(std::string(kEventsPage) + kBridgePage);
    if (mode == "events")
        body += "handlers.push(onEvent); invoke('bench_ready', {});\n";
    else
        body += "invoke('bench_ready', {}).then(runBridge);\n";
    return "<!doctype html><meta charset=utf-8><title>bench</title><script>" + body + "</script>";
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void report(const std::string& text) {
    say("result " + text);
}

void on_main_loop(std::function<void()> task) {
    g_idle_add(
        [](gpointer data) -> gboolean {
            std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(data));
            (*run)();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)));
}

// The driver's lines on standard input, each handled on the main loop: "go" for one round, "end" to finish
// (also when the driver goes away).
void follow_driver(std::function<void(const std::string&)> handle) {
    std::thread([handle = std::move(handle)] {
        std::string line;
        while (std::getline(std::cin, line))
            on_main_loop([handle, line] { handle(line); });
        on_main_loop([handle] { handle("end"); });
    }).detach();
}

// ---- the host's side -------------------------------------------------------------------------------

class OnePage final : public shell::AssetProvider {
public:
    explicit OnePage(std::string html) : m_html(std::move(html)) {}
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        if (key != "/index.html")
            return std::nullopt;
        return std::vector<std::uint8_t>(m_html.begin(), m_html.end());
    }
    std::vector<std::pair<std::string, std::string_view>> list() const override {
        return {{"/index.html", m_html}};
    }
    std::vector<shell::CspHash> page_hashes(std::string_view) const override { return {}; }

private:
    std::string m_html;
};

shell::AppContext bench_context(const std::string& mode) {
    shell::AppContext context;
    context.config.identifier = "tavrelin-page-bench";
    context.config.product_name = "page bench";
    shell::WindowDefinition window;
    window.title = "page bench";
    context.config.windows.push_back(window);
    context.global_api_scripts.scripts.push_back(shell::core_page_script());
    std::map<std::string, std::vector<shell::ResolvedCommand>> allowed;
    for (const char* command : {"plugin:event|listen", "plugin:event|unlisten"})
        allowed[command] = {shell::ResolvedCommand{shell::ExecutionContext::Local, {"main"}, {}}};
    context.authority = std::make_shared<shell::Authority>(std::move(allowed));
    context.assets = std::make_shared<OnePage>(host_page(mode));
    return context;
}

// What either side keeps between the driver's lines and its page's calls, all on the main loop.
struct TurnTaker {
    std::string mode;
    int fds[2] = {-1, -1}; // events: the runtime's end is fds[1]
    std::vector<std::thread> threads;
    int sent = 0, floods_left = 0;
    bool ended = false, go_waiting = false;
    Clock::time_point start;

    virtual ~TurnTaker() = default;
    // bridge: whether the page is waiting for its turn, and answering it
    virtual bool page_waiting() const = 0;
    virtual void answer_turn(bool go) = 0;

    void flood() {
        threads.emplace_back(write_events, fds[1], sent, kEvents);
        sent += kEvents;
    }

    void go() {
        if (mode == "events") {
            start = Clock::now();
            floods_left = kFloodsPerTurn;
            flood();
        } else if (page_waiting()) {
            answer_turn(true);
        } else {
            go_waiting = true;
        }
    }

    // The page has asked for its turn and is held: answered now if the driver's line came first.
    void page_asked() {
        if (ended || go_waiting)
            answer_turn(!ended);
        go_waiting = false;
    }

    // events: whether the turn's floods are all in; if not, the next one goes out.
    bool last_flood_in() {
        if (--floods_left > 0) {
            flood();
            return false;
        }
        return true;
    }
};

// The host process's side.
struct HostBench final : TurnTaker {
    shell::App* app = nullptr;
    std::optional<rpc::RpcClient> client;
    int turns = 0, seen = 0;
    bool ordered = true;
    long rss_after_warmup = 0;
    std::optional<shell::Responder> turn;

    bool page_waiting() const override { return turn.has_value(); }
    void answer_turn(bool go) override {
        turn->resolve(go);
        turn.reset();
    }

    void end() {
        if (ended)
            return;
        ended = true;
        if (mode == "events") {
            say("final lost=" + std::to_string(sent - seen) + " ordered=" + (ordered ? "1" : "0") +
                " rss_kb=" + std::to_string(rss_kb() - rss_after_warmup));
            ::shutdown(fds[1], SHUT_RDWR);
            for (auto& w : threads)
                w.join();
        } else {
            say("final");
            if (turn)
                answer_turn(false);
        }
        app->request_exit(0);
    }

    bool handle(shell::App& application, shell::PageCall& call) {
        if (call.command == "bench_ready") {
            call.responder.resolve(nullptr);
            app = &application;
            if (mode == "events") {
                ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
                rpc::Socket socket(application.runtime().executor());
                socket.assign(asio::local::stream_protocol(), fds[0]);
                client = rpc::RpcClient::create(
                    std::move(socket), std::make_shared<const rpc::EventSinkFunction>(
                                           [app = app](shell::JsonValue event, rpc::DeliveryTicket ticket) {
                                               app->emit("sidecar-event", std::move(event),
                                                         std::move(ticket));
                                           }));
            }
            follow_driver([this](const std::string& line) { line == "go" ? go() : end(); });
            say("bench-ready");
            return true;
        }
        if (call.command == "bench_turn") {
            turn = call.responder;
            page_asked();
            return true;
        }
        if (call.command != "bench_done")
            return host::dispatch_command(application, call);
        call.responder.resolve(nullptr);
        if (mode == "bridge") {
            report("ms=" + std::to_string(call.args.value("ms", -1.0)));
            return true;
        }
        ordered = ordered && call.args.value("ordered", false);
        seen = call.args.value("seen", 0);
        if (!last_flood_in())
            return true;
        double elapsed = ms_since(start);
        if (turns++ == 0)
            rss_after_warmup = rss_kb();
        report("ms=" + std::to_string(elapsed / kFloodsPerTurn));
        return true;
    }
};

int run_host(const std::string& mode) {
    HostBench bench;
    bench.mode = mode;
    auto built =
        shell::Builder()
            .invoke_handler([&](shell::App& app, shell::PageCall& call) { return bench.handle(app, call); })
            .build(bench_context(mode), platform::gtk::make_backend());
    if (!built) {
        std::fprintf(stderr, "page_bench: %s\n", built.error().c_str());
        return 1;
    }
    if (mode == "bridge") {
        // A file to read once, as a user's data folder has: host_env_get then answers from memory.
        if (auto path = host::host_env_path(**built))
            (void)host::write_host_env_file(*path, host::HostEnv{});
    }
    return (*built)->run([](shell::App&, const shell::RunEvent&) {});
}

// ---- the bare window -------------------------------------------------------------------------------

struct Bare final : TurnTaker {
    WebKitWebView* view = nullptr;
    // bridge: the page waiting for its turn, and the script context to answer it in
    WebKitScriptMessageReply* turn = nullptr;
    JSCContext* turn_context = nullptr;

    bool page_waiting() const override { return turn != nullptr; }
    void answer_turn(bool go) override {
        JSCValue* value = jsc_value_new_string(turn_context, go ? "true" : "false");
        webkit_script_message_reply_return_value(turn, value);
        g_object_unref(value);
        webkit_script_message_reply_unref(turn);
        g_object_unref(turn_context);
        turn = nullptr;
        turn_context = nullptr;
    }

    void end() {
        if (ended)
            return;
        ended = true;
        if (mode == "events")
            ::shutdown(fds[1], SHUT_RDWR);
        else if (turn)
            answer_turn(false);
        say("final");
        gtk_main_quit();
    }
};

void evaluate(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

// Reads the socket, parsing each line and printing its event again (more than the host's reader does, which
// hands the event's text on as it came), and hands each read to the page as one script, on the main loop.
void bare_reader(Bare* bare) {
    std::string buffer;
    char chunk[8192];
    for (;;) {
        ssize_t n = ::read(bare->fds[0], chunk, sizeof chunk);
        if (n <= 0)
            return;
        buffer.append(chunk, static_cast<std::size_t>(n));
        std::string script = "benchDeliver([";
        bool first = true;
        std::size_t start = 0;
        for (auto feed = buffer.find('\n'); feed != std::string::npos; feed = buffer.find('\n', start)) {
            Json line = Json::parse(buffer.substr(start, feed - start), nullptr, false);
            start = feed + 1;
            if (!line.is_object() || line.value("kind", "") != "event")
                continue;
            script += first ? "" : ",";
            script += line["event"].dump(-1, ' ', true);
            first = false;
        }
        buffer.erase(0, start);
        script += "]);";
        auto* task = new std::pair<Bare*, std::string>(bare, std::move(script));
        g_idle_add(
            [](gpointer data) -> gboolean {
                std::unique_ptr<std::pair<Bare*, std::string>> t(
                    static_cast<std::pair<Bare*, std::string>*>(data));
                evaluate(t->first->view, t->second);
                return G_SOURCE_REMOVE;
            },
            task);
    }
}

// Answers through the message's own reply, as the host does.
gboolean bare_message(WebKitUserContentManager*, JSCValue* posted, WebKitScriptMessageReply* reply,
                      gpointer data) {
    auto* bare = static_cast<Bare*>(data);
    char* text = jsc_value_to_string(posted);
    Json message = Json::parse(text ? text : "", nullptr, false);
    g_free(text);
    std::string cmd = message.value("cmd", "");
    if (cmd == "bench_turn") {
        // Held until the driver's next line, unless that line came first.
        bare->turn = webkit_script_message_reply_ref(reply);
        bare->turn_context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(posted)));
        bare->page_asked();
        return TRUE;
    }
    Json value = nullptr;
    if (cmd == "host_env_get")
        value = Json{{"debugJudgment", true}, {"insecurePaperAutounlock", false}};
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(posted), value.dump(-1, ' ', true).c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    if (cmd == "bench_ready") {
        if (bare->mode == "events") {
            ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, bare->fds);
            bare->threads.emplace_back(bare_reader, bare);
        }
        follow_driver([bare](const std::string& line) { line == "go" ? bare->go() : bare->end(); });
        say("bench-ready");
    } else if (cmd == "bench_done" && bare->mode == "bridge") {
        report("ms=" + std::to_string(message["args"].value("ms", -1.0)));
    } else if (cmd == "bench_done" && bare->last_flood_in()) {
        report("ms=" + std::to_string(ms_since(bare->start) / kFloodsPerTurn));
    }
    return TRUE;
}

// Serves files of a folder as the app scheme, for the start-up anchor.
void serve_folder(WebKitURISchemeRequest* request, gpointer data) {
    const auto* root = static_cast<const std::filesystem::path*>(data);
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/")
        path = "/index.html";
    gchar* contents = nullptr;
    gsize size = 0;
    std::string file = (*root / path.substr(1)).string();
    if (!g_file_get_contents(file.c_str(), &contents, &size, nullptr)) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    auto type = [&]() -> const char* {
        for (auto [suffix, mime] :
             std::initializer_list<std::pair<const char*, const char*>>{{".html", "text/html"},
                                                                        {".js", "text/javascript"},
                                                                        {".css", "text/css"},
                                                                        {".svg", "image/svg+xml"},
                                                                        {".png", "image/png"},
                                                                        {".woff2", "font/woff2"},
                                                                        {".json", "application/json"}})
            if (path.ends_with(suffix))
                return mime;
        return "application/octet-stream";
    }();
    GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(size), g_free);
    // The UI's module scripts load with crossorigin, so the answer carries the origin as the host's does.
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_content_type(response, type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "app://localhost");
    soup_message_headers_replace(headers, "Content-Type", type);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The idle anchors: the same browser build (`page` under `folder`, driven by the script in the file
// `script`) or, without a folder, a static page. Console lines go to stdout, for the driver's markers.
struct IdlePage {
    const char* folder = nullptr;
    const char* page = nullptr;
    const char* script = nullptr;
};

int run_bare(const std::string& mode, const char* folder, IdlePage idle = {}) {
    // The bare window's WebKit runs as the host's does, and starts the way the host starts it.
    platform::apply_engine_memory();
    platform::gtk::apply_drawing_environment();
    gtk_init(nullptr, nullptr);
    static Bare bare;
    bare.mode = mode;
    static std::filesystem::path root = folder ? folder : "";
    // Stored like the host's (local storage is kept), so that both start the same kind of web context.
    std::string data = std::string(g_get_user_data_dir()) + "/page-bench";
    WebKitWebsiteDataManager* manager_of_data =
        webkit_website_data_manager_new("base-data-directory", (data + "/webview").c_str(),
                                        "base-cache-directory", (data + "/cache").c_str(), nullptr);
    WebKitWebContext* context = WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager_of_data, nullptr));
    g_object_unref(manager_of_data);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    g_signal_connect(manager, "script-message-with-reply-received::bench", G_CALLBACK(bare_message), &bare);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bench", nullptr);
    WebKitSettings* settings = webkit_settings_new();
    if (mode == "idle" && idle.folder) {
        root = idle.folder;
        gchar* text = nullptr;
        if (idle.script && g_file_get_contents(idle.script, &text, nullptr, nullptr)) {
            WebKitUserScript* script =
                webkit_user_script_new(text, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
            webkit_user_content_manager_add_script(manager, script);
            webkit_user_script_unref(script);
            g_free(text);
        }
    }
    if (mode == "idle")
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    // Every mode draws the way the host draws here, so that the rows compare the page and not the
    // drawing path.
    platform::gtk::apply_drawing_path(settings, manager);
    if (mode == "startup" || (mode == "idle" && idle.folder)) {
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, "app");
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
        webkit_web_context_register_uri_scheme(context, "app", serve_folder, &root, nullptr);
        std::string marker = std::string("console.log('") + kFirstScriptMarker + "')";
        WebKitUserScript* script =
            webkit_user_script_new(marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    }
    bare.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                             "user-content-manager", manager, "settings", settings, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bare.view));
    if (mode == "idle") {
        gtk_window_set_title(GTK_WINDOW(window), "idle bench bare");
        gtk_window_set_default_size(GTK_WINDOW(window), 1200, 780);
    }
    if (mode == "idle" && idle.folder)
        webkit_web_view_load_uri(bare.view, (std::string("app://localhost/") + idle.page).c_str());
    else if (mode == "idle")
        webkit_web_view_load_html(bare.view,
                                  "<!doctype html><meta charset=utf-8><title>static</title>"
                                  "<h1>A static page</h1><p>Nothing here moves.</p>"
                                  "<script>console.log('idle-bench-ready')</script>",
                                  "bench://localhost/");
    else if (mode == "startup")
        webkit_web_view_load_uri(bare.view, "app://localhost/index.html");
    else
        webkit_web_view_load_html(bare.view, bare_page(mode).c_str(), "bench://localhost/");
    gtk_widget_show_all(window);
    gtk_main();
    for (auto& t : bare.threads)
        t.join();
    return 0;
}

// ---- the driver ------------------------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1;
    int in = -1;         // the driver's lines, where the child takes them
    std::string pending; // output read but not yet matched
};

// `with_input`: the child's standard input is a pipe of ours (Child::in) rather than the driver's own.
Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
            bool with_input = false) {
    int pipe_fds[2], input_fds[2] = {-1, -1};
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return {};
    if (with_input && ::pipe2(input_fds, O_CLOEXEC) != 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    if (with_input)
        posix_spawn_file_actions_adddup2(&actions, input_fds[0], 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> env_text = extra_env;
    for (char** e = environ; *e; ++e)
        env_text.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env_text)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    child.out = pipe_fds[0];
    if (with_input) {
        ::close(input_fds[0]);
        child.in = input_fds[1];
    }
    return child;
}

void send_line(const Child& child, const std::string& line) {
    std::string text = line + "\n";
    if (child.in >= 0)
        (void)!::write(child.in, text.data(), text.size());
}

// Reads the child's output until a line starts with `prefix` (returned without it) or the time is up.
// Output after that line stays in the child's `pending` for the next call.
std::optional<std::string> await_line(Child& child, const std::string& prefix, int timeout_ms) {
    std::string& buffer = child.pending;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        for (auto at = buffer.find(prefix); at != std::string::npos; at = std::string::npos) {
            auto end = buffer.find('\n', at);
            if (end == std::string::npos)
                break;
            std::string found = buffer.substr(at + prefix.size(), end - at - prefix.size());
            buffer.erase(0, end + 1);
            return found;
        }
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            return std::nullopt;
        pollfd p{child.out, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char chunk[4096];
        ssize_t n = ::read(child.out, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// Ends the child's whole process group and waits until every process of it is gone: the web and network
// processes and the runtime outlive the leader by a moment, and the next round must not start beside them
// (whichever side went first would pay for this one's exit). The driver is a subreaper, so they are ours
// to reap.
void finish(Child& child) {
    pid_t group = child.pid;
    ::kill(-group, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        while (::waitpid(-group, nullptr, WNOHANG) > 0) {
        }
        if (::kill(-group, 0) != 0 && errno == ESRCH)
            break;
        if (i == 100)
            ::kill(-group, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Anything else that came to us meanwhile (the intermediate processes of a bus launched outside the
    // group) is reaped too, so that no zombie piles up over the rounds.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    child.pid = -1;
    ::close(child.out);
    if (child.in >= 0)
        ::close(child.in);
}

double field(const std::string& text, const std::string& key) {
    auto at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 1);
}

std::string fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

void row(const std::string& name, double ratio, double target, const std::string& unit, bool also_ok,
         const std::string& note) {
    bool met = ratio > 0 && ratio <= target && also_ok;
    std::printf("bench\t%s\t%sx %s\t<= %sx\t%s\t%s\n", name.c_str(), fixed(ratio, 2).c_str(), unit.c_str(),
                fixed(target, 2).c_str(), met ? "met" : "missed", note.c_str());
    std::fflush(stdout);
}

std::string temp_home() {
    std::string pattern = (std::filesystem::temp_directory_path() / "page-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
}

std::vector<std::string> home_env(const std::string& home) {
    return {"XDG_DATA_HOME=" + home + "/data", "XDG_STATE_HOME=" + home + "/state",
            "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
            "XDG_RUNTIME_DIR=" + home};
}

// The rounds' spread: on a shared virtual machine it is often wider than the gap to a target.
std::string spread(const std::vector<double>& ratios) {
    if (ratios.empty())
        return std::string();
    auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return " (each " + fixed(*lowest, 2) + "-" + fixed(*highest, 2) + "x)";
}

std::string figures(const std::vector<double>& host_ms, const std::vector<double>& bare_ms) {
    return "host " + fixed(median(host_ms), 1) + " ms, bare " + fixed(median(bare_ms), 1) + " ms";
}

int drive_startup(const std::string& self, int rounds, const char* host_binary, const char* ui_folder) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<double> ratios, host_ms, bare_ms, no_runtime_ms;
    // The host also runs once per round without launching the runtime (a socket given, which nobody
    // serves): the note then says how much of the host's time the runtime's own start takes.
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 3; ++side) {
            // Alternate which of host and bare goes first, so neither always meets a warmer machine or
            // always follows the other; the host without the runtime comes last in every round.
            bool no_runtime = side == 2;
            bool host_side = no_runtime || (side == 0) == (r % 2 == 0);
            std::string home = temp_home();
            std::vector<std::string> env = home_env(home);
            std::string script = home + "/first-script.js";
            std::ofstream(script) << "console.log('" << kFirstScriptMarker << "')";
            env.push_back("TAVRELIN_TEST_PAGE_SCRIPT=" + script);
            env.push_back("TAVRELIN_PAGE_CONSOLE=1");
            if (no_runtime)
                env.push_back("TAVRELIN_SOCKET=" + home + "/nobody.sock");
            double ms = -1;
            auto start = Clock::now();
            Child child =
                host_side ? spawn({host_binary}, env) : spawn({self, "startup-bare", ui_folder}, env);
            if (await_line(child, kFirstScriptMarker, 60000))
                ms = ms_since(start);
            finish(child);
            std::filesystem::remove_all(home);
            (no_runtime ? no_runtime_ms : host_side ? host_ms : bare_ms).push_back(ms);
            std::fprintf(stderr, "startup round %d %s: %.1f ms\n", r,
                         no_runtime  ? "host without runtime"
                         : host_side ? "host"
                                     : "bare",
                         ms);
        }
        if (host_ms.back() > 0 && bare_ms.back() > 0)
            ratios.push_back(host_ms.back() / bare_ms.back());
    }
    row("start-up", median(ratios), 1.05, "bare", true,
        "median of " + std::to_string(ratios.size()) + " interleaved rounds" + spread(ratios) +
            "; exec to first page script; " + figures(host_ms, bare_ms) +
            " (host without launching the runtime " + fixed(median(no_runtime_ms), 1) +
            " ms: " + kStartupProfile + ")");
    return 0;
}

// Events and bridge: a host window and a bare window open side by side take turns, the first of each pair
// of turns alternating; each pair of turns gives one ratio.
int drive_turns(const std::string& what, const std::string& self, int turns) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<double> ratios, host_ms, bare_ms;
    std::string final_host;
    int pairs_run = 0;
    for (int pair = 0; pair < kProcessPairs; ++pair) {
        std::string host_home = temp_home(), bare_home = temp_home();
        Child sides[2] = {spawn({self, what + "-host"}, home_env(host_home), true),
                          spawn({self, what + "-bare"}, home_env(bare_home), true)};
        bool ready = await_line(sides[0], "bench-ready", 60000) && await_line(sides[1], "bench-ready", 60000);
        for (int turn = 0; ready && turn <= turns; ++turn) {
            double ms[2] = {-1, -1};
            int first = (turn + pair) % 2;
            for (int k = 0; k < 2; ++k) {
                int side = (first + k) % 2;
                send_line(sides[side], "go");
                if (auto result = await_line(sides[side], "result ", 180000))
                    ms[side] = field(*result, "ms");
            }
            std::fprintf(stderr, "%s pair %d turn %d: host %.1f ms, bare %.1f ms%s\n", what.c_str(), pair,
                         turn, ms[0], ms[1], turn == 0 ? " (warm-up)" : "");
            if (turn == 0)
                continue;
            host_ms.push_back(ms[0]);
            bare_ms.push_back(ms[1]);
            if (ms[0] > 0 && ms[1] > 0)
                ratios.push_back(ms[0] / ms[1]);
        }
        for (auto& side : sides)
            send_line(side, "end");
        if (auto final_line = await_line(sides[0], "final", 60000)) {
            final_host = *final_line;
            ++pairs_run;
        }
        for (auto& side : sides)
            finish(side);
        std::filesystem::remove_all(host_home);
        std::filesystem::remove_all(bare_home);
    }
    std::string rounds_note = "median of " + std::to_string(ratios.size()) + " pairs of turns" +
                              spread(ratios) + " of a host and a bare window open side by side (" +
                              std::to_string(kProcessPairs) + " pairs of processes, " +
                              std::to_string(turns) + " turns each after a warm-up)";
    if (what == "events") {
        bool whole =
            pairs_run == kProcessPairs && field(final_host, "lost") == 0 && field(final_host, "ordered") == 1;
        // What dominates beyond the anchor: the page runs the host's events in fewer and longer scripts
        // (up to the delivery window's 4,096 events at a time; the anchor's reads give about 60), and its
        // engine spends about half as long again per event on a script of 4,096 as on one of 256. Cutting
        // the host's scripts at 256 or 1,024 events measured no faster: each script is one more round trip
        // to the web process, and one that lets go of its events' holds one more answer from it. Measured
        // in a bare web view, back to back: one script of 4,096 events ran in about 21 ms, the same events
        // as 64 scripts of 64 (each with its answer) in about 99 ms. Neither a one-argument call of JSON
        // (`a.b([...]);`) nor the payloads as one JSON string read with JSON.parse ran a long script
        // faster (30 against 29 ms, 42 against 34), and a delivery window of 16,384 events gave no
        // difference above the noise.
        row("page events 10k", median(ratios), 1.2, "batched bare", whole,
            rounds_note + "; each turn " + std::to_string(kFloodsPerTurn) +
                " floods back to back, timed per flood; " + figures(host_ms, bare_ms) + "; lost " +
                fixed(field(final_host, "lost"), 0) +
                (field(final_host, "ordered") == 1 ? ", in order" : ", OUT OF ORDER") + ", host RSS " +
                fixed(field(final_host, "rss_kb"), 0) + " KB over the last pair's " +
                std::to_string(turns * kFloodsPerTurn) +
                " floods; dominates beyond the anchor: the page's engine on scripts of up to " +
                std::to_string(rpc::kEventsInFlight) +
                " events (the delivery window), about 1.5x its time per event on scripts of 256; tried: "
                "scripts cut at 256 or 1,024 events, the payloads as one JSON argument or one JSON string, "
                "a window of 16,384 events (none faster)");
    } else {
        row("page bridge", median(ratios), 1.05, "bare", pairs_run == kProcessPairs,
            rounds_note + "; " + std::to_string(kBridgeCalls) + " sequential host_env_get; " +
                figures(host_ms, bare_ms) +
                "; dominates, as in the bare window: the round trip between the web process and the host "
                "(the script message and its own reply); beyond the anchor: the host's own handling "
                "(reading the message, the dispatch, the answer's text; host_env_get answers from memory "
                "while a watch on host-env.json reports no change) and the page's side of the bridge (the "
                "document id and window token in every message, the answer's flag read off its text); tried "
                "and kept: a scan that reads only the arguments of the page script's own messages, the page "
                "message moved rather than copied, host_env_get from memory, the answer as the message's own "
                "reply, one settle for answers, replies and refusals");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "events-host" || mode == "bridge-host")
        return run_host(mode.substr(0, mode.find('-')));
    if (mode == "events-bare" || mode == "bridge-bare" || mode == "startup-bare")
        return run_bare(mode.substr(0, mode.find('-')), argc > 2 ? argv[2] : nullptr);
    // The idle suite's anchors: `idle-bare FOLDER PAGE SCRIPT` or `idle-static`.
    if (mode == "idle-bare" && argc > 4)
        return run_bare("idle", nullptr, IdlePage{argv[2], argv[3], argv[4]});
    if (mode == "idle-static")
        return run_bare("idle", nullptr);
    int rounds = std::getenv("PAGE_BENCH_ROUNDS") ? std::atoi(std::getenv("PAGE_BENCH_ROUNDS")) : 15;
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    if (mode == "events" || mode == "bridge")
        return drive_turns(mode, self, rounds);
    if (mode == "startup" && argc > 3)
        return drive_startup(self, rounds, argv[2], argv[3]);
    std::fprintf(stderr, "usage: page_bench events | bridge | startup PROGRAM UI_FOLDER\n");
    return 2;
}
