#include "shell/app.h"

#include "platform/folders.h"
#include "shell/asset_prefetch.h"
#include "shell/asset_server.h"
#include "base/json_text.h"
#include "shell/page_bridge.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace shell {
namespace {

// The plugins the framework itself provides; their commands are not routed to registered plugins.
bool is_core_plugin(std::string_view name) {
    return name == "app" || name == "event" || name == "webview";
}

std::string not_found(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

// The path of a window's page when it is one of ours: a bare path, or an address at the app's origin.
std::optional<std::string> own_page_path(const std::string& url) {
    if (url.find("://") == std::string::npos)
        return "/" + url;
    std::string origin = std::string(kAppOrigin) + "/";
    if (url.rfind(origin, 0) != 0)
        return std::nullopt;
    std::string path = url.substr(origin.size() - 1);
    return path.substr(0, path.find_first_of("?#"));
}

} // namespace

App::App(AppContext context, std::unique_ptr<Backend> backend, std::unique_ptr<EventLoop> loop)
    : m_context(std::move(context)), m_backend(std::move(backend)), m_loop(std::move(loop)),
      m_runtime(std::make_unique<AsyncRuntime>()) {}

App::~App() {
    close_page_output();
    m_windows.clear();
    if (m_runtime)
        m_runtime->shutdown();
}

int App::run(RunEventHandler on_run_event) {
    m_on_run_event = std::move(on_run_event);
    m_loop->on_termination_request([this] { request_exit(0); });
    m_loop->on_display_lost([this] { return end_without_display(); });
    m_loop->post([this] { on_ready(); });
    m_loop->run();

    run_exit_clean_up();
    close_page_output();
    m_windows.clear();
    m_runtime->shutdown();
    return m_exit_code;
}

void App::run_exit_clean_up() {
    // A display lost while the clean-up runs ends the process at once; the clean-up is not begun twice.
    if (std::exchange(m_exit_clean_up_started, true))
        return;
    RunEvent exit_event{RunEventKind::Exit, {}, m_exit_code};
    if (m_on_run_event)
        m_on_run_event(*this, exit_event);
    for (auto& plugin : m_plugins)
        plugin->on_exit(*this);
}

int App::end_without_display() {
    std::fprintf(stderr, "tavrelin: the display is gone; quitting\n");
    std::fflush(stderr);
    if (!m_exiting) {
        if (m_on_run_event)
            m_on_run_event(*this, RunEvent{RunEventKind::ExitRequested, {}, 0});
        m_exiting = true;
        m_exit_code = 0;
    }
    // The windows are not torn down: that would talk to the display that is gone.
    close_page_output();
    run_exit_clean_up();
    return m_exit_code;
}

void App::on_ready() {
    std::optional<std::string> first_page;
    for (const auto& definition : m_context.config.windows) {
        if (!definition.create)
            continue;
        auto data_dir = app_data_dir();
        std::string label = definition.label;
        WindowCallbacks callbacks;
        callbacks.on_page_message = [this](PageMessage message) { handle_page_message(std::move(message)); };
        callbacks.serve_asset = [this](const std::string& raw_path) {
            return serve_asset(m_context, raw_path, m_asset_prefetch.get());
        };
        callbacks.on_close_requested = [this, label] {
            if (m_on_run_event)
                m_on_run_event(*this, RunEvent{RunEventKind::WindowCloseRequested, label, 0});
            close_window(label);
        };
        callbacks.on_page_reset = [this, label] {
            std::erase_if(m_page_subscriptions,
                          [&](const PageSubscription& s) { return s.window_label == label; });
        };
        callbacks.on_file_drop = [this](std::vector<std::string> paths) {
            emit("windowFileDrop", Json{{"paths", std::move(paths)}});
        };
        auto window = m_backend->create_window(WindowSetup{
            definition, m_context, data_dir ? *data_dir : std::filesystem::path{}, std::move(callbacks)});
        if (!window) {
            std::fprintf(stderr, "Failed to setup app: %s\n", window.error().c_str());
            std::fflush(stderr);
            _exit(101);
        }
        m_windows.emplace(label, std::move(*window));
        if (!first_page)
            first_page = own_page_path(definition.url);
    }
    if (m_context.assets) {
        m_context.assets->setup(*this);
        // The web view's processes take a while to start; the first page's files are decompressed
        // meanwhile, instead of on this thread when the page asks for them.
        if (first_page)
            m_asset_prefetch =
                std::make_unique<AssetPrefetch>(m_context.assets, asset_key_for_path(*first_page));
    }
    if (m_setup) {
        if (auto result = m_setup(*this); !result) {
            std::fprintf(stderr, "Failed to setup app: %s\n", result.error().c_str());
            std::fflush(stderr);
            _exit(101);
        }
    }
    if (m_on_run_event)
        m_on_run_event(*this, RunEvent{RunEventKind::Ready, {}, 0});
}

void App::handle_page_message(PageMessage message) {
    auto request = message.request ? std::move(message.request) : parse_bridge_request(message.body);
    if (!request) {
        std::fprintf(stderr, "tavrelin: ignoring a malformed message from the page\n");
        return;
    }
    if (!message.main_frame) {
        // Without the window's token the sender is not the page's own top document: whatever it asks is
        // refused, and the refusal goes nowhere, since an answer would land in the top document's table.
        std::fprintf(stderr, "tavrelin: ignoring a bridge message that does not carry the window's token\n");
        return;
    }
    std::string label = message.window_label;
    std::string document = request->document;
    std::uint64_t id = request->id;
    Responder responder([this, label, document, id, reply = std::move(message.reply)](bool ok,
                                                                                     JsonValue value) mutable {
        PageOutput answer;
        answer.literal = to_script_literal(std::move(value));
        answer.label = label;
        answer.document = document;
        answer.id = id;
        answer.ok = ok;
        answer.reply = std::move(reply);
        queue_page_output(std::move(answer));
    });
    dispatch(PageCall{std::move(request->command), std::move(request->args), label, std::move(responder),
                      std::move(request->document)},
             message);
}

void App::dispatch(PageCall call, const PageMessage& message) {
    // Only our own top-level document in the main window may reach the host; anything else (another
    // origin, a frame inside the page, another window) gets every command refused.
    bool trusted =
        message.main_frame && message.origin == kAppOrigin && message.window_label == kMainWindowLabel;
    constexpr std::string_view prefix = "plugin:";
    try {
        if (call.command.rfind(prefix, 0) == 0) {
            if (!trusted || !m_context.authority ||
                !m_context.authority->is_allowed(call.command, call.window_label, ExecutionContext::Local)) {
                call.responder.reject("Command " + call.command + " not allowed by ACL");
                return;
            }
            std::string_view rest = std::string_view(call.command).substr(prefix.size());
            auto bar = rest.find('|');
            std::string plugin_name(rest.substr(0, bar));
            std::string command =
                bar == std::string_view::npos ? std::string() : std::string(rest.substr(bar + 1));
            if (is_core_plugin(plugin_name)) {
                if (!handle_core_command(plugin_name, command, call))
                    call.responder.reject(not_found(call.command));
                return;
            }
            for (auto& plugin : m_plugins) {
                if (plugin->name() != plugin_name)
                    continue;
                if (!plugin->handle(*this, command, call))
                    call.responder.reject(not_found(call.command));
                return;
            }
            call.responder.reject("plugin " + plugin_name + " not found");
            return;
        }
        if (!trusted) {
            call.responder.reject("Command " + call.command + " not allowed from this page");
            return;
        }
        if (!m_invoke || !m_invoke(*this, call))
            call.responder.reject(not_found(call.command));
    } catch (const std::exception& e) {
        call.responder.reject(std::string(e.what()));
    }
}

bool App::handle_core_command(std::string_view plugin, const std::string& command, PageCall& call) {
    if (plugin == "app" && command == "version") {
        call.responder.resolve(m_context.package_info.version.to_string());
        return true;
    }
    if (plugin == "event" && command == "listen") {
        auto event = call.args.find("event");
        auto handler = call.args.find("handler");
        if (event == call.args.end() || !event->is_string() || handler == call.args.end() ||
            !handler->is_number_unsigned()) {
            call.responder.reject(
                "invalid args for command `listen`: `event` (text) and `handler` (id) are required");
            return true;
        }
        auto handler_id = handler->get<std::uint64_t>();
        m_page_subscriptions.push_back(
            {call.window_label, call.document, event->get<std::string>(), handler_id});
        call.responder.resolve(handler_id);
        return true;
    }
    if (plugin == "event" && command == "unlisten") {
        auto event = call.args.find("event");
        auto event_id = call.args.find("eventId");
        if (event == call.args.end() || !event->is_string() || event_id == call.args.end() ||
            !event_id->is_number_unsigned()) {
            call.responder.reject(
                "invalid args for command `unlisten`: `event` (text) and `eventId` (id) are required");
            return true;
        }
        std::erase_if(m_page_subscriptions, [&](const PageSubscription& s) {
            return s.window_label == call.window_label && s.document == call.document &&
                   s.event == event->get<std::string>() && s.handler_id == event_id->get<std::uint64_t>();
        });
        call.responder.resolve(nullptr);
        return true;
    }
    if (plugin == "webview" && command == "set_webview_zoom") {
        auto value = call.args.find("value");
        if (value == call.args.end() || !value->is_number() || value->get<double>() <= 0.0) {
            call.responder.reject(
                "invalid args `value` for command `set_webview_zoom`: a positive number is required");
            return true;
        }
        std::string label = call.window_label;
        if (auto it = call.args.find("label"); it != call.args.end() && it->is_string())
            label = it->get<std::string>();
        WebWindow* target = window(label);
        if (!target) {
            call.responder.reject("window not found");
            return true;
        }
        target->set_zoom(value->get<double>());
        call.responder.resolve(nullptr);
        return true;
    }
    return false;
}

void App::emit(std::string_view event, Json payload, std::shared_ptr<void> hold) {
    emit(event, JsonValue(std::move(payload)), std::move(hold));
}

void App::emit(std::string_view event, JsonValue payload, std::shared_ptr<void> hold) {
    PageOutput output;
    output.is_event = true;
    output.name = std::string(event);
    if (payload.text()) {
        // The host's own listeners, if any, read it from the literal, which is JSON of the same value.
        output.literal = to_script_literal(std::move(payload));
    } else {
        Json tree = std::move(payload).json();
        output.literal = to_script_literal(tree);
        output.value = std::move(tree);
    }
    output.hold = std::move(hold);
    queue_page_output(std::move(output));
}

void App::queue_page_output(PageOutput output) {
    // An answer given on the UI thread (an inline command) goes out at once, without another turn of the
    // loop; it takes along whatever was queued before it, so the page sees everything in order.
    bool answer_now = !output.is_event && std::this_thread::get_id() == m_ui_thread;
    bool post = false;
    {
        std::unique_lock lock(m_output_mutex);
        if (m_output_closed)
            return;
        if (answer_now && m_output.empty()) {
            // Alone, it is its window's whole script; whatever is queued after this goes out after it.
            lock.unlock();
            if (WebWindow* page = window(output.label)) {
                if (output.reply) {
                    output.reply->settle(output.ok, output.literal);
                    return;
                }
                PageScript script;
                script.add_reply(output.document, output.id, output.ok, output.literal);
                page->evaluate_script(script.take(), {});
            }
            return;
        }
        m_output.push_back(std::move(output));
        if (!answer_now && !m_flush_posted)
            post = m_flush_posted = true;
    }
    if (answer_now)
        flush_page_output(false);
    else if (post)
        post_to_ui([this] { flush_page_output(true); });
}

void App::close_page_output() {
    std::vector<PageOutput> dropped;
    {
        std::lock_guard lock(m_output_mutex);
        m_output_closed = true;
        dropped.swap(m_output);
    }
}

void App::flush_page_output(bool posted_flush) {
    std::vector<PageOutput> batch;
    {
        std::lock_guard lock(m_output_mutex);
        batch.swap(m_output);
        if (posted_flush)
            m_flush_posted = false;
    }
    if (batch.empty())
        return;

    // One script per window, its statements in the order of the batch. A window's script holds every
    // event's `hold` until the page has run it; an event nobody listens to lets go with the batch.
    struct WindowScript {
        std::string label;
        PageScript script;
        std::vector<std::shared_ptr<void>> holds;
    };
    std::vector<WindowScript> scripts;
    auto script_for = [&](const std::string& label) -> WindowScript& {
        for (auto& s : scripts)
            if (s.label == label)
                return s;
        return scripts.emplace_back(WindowScript{label, {}, {}});
    };
    // Once per document that listens: a late listen from a document reloaded away is ignored there.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> listeners;
    auto documents_for =
        [&](const std::string& name) -> const std::vector<std::pair<std::string, std::string>>& {
        auto [it, fresh] = listeners.try_emplace(name);
        if (fresh)
            for (const auto& s : m_page_subscriptions) {
                std::pair<std::string, std::string> document{s.window_label, s.document};
                if (s.event == name &&
                    std::find(it->second.begin(), it->second.end(), document) == it->second.end())
                    it->second.push_back(std::move(document));
            }
        return it->second;
    };
    auto send_scripts = [&] {
        for (auto& target : scripts) {
            WebWindow* page = window(target.label);
            if (!page)
                continue;
            std::function<void()> done;
            if (!target.holds.empty())
                done = [holds = std::move(target.holds)] {};
            page->evaluate_script(target.script.take(), std::move(done));
        }
        scripts.clear();
    };
    for (const auto& output : batch) {
        if (!output.is_event && output.reply) {
            // Its own way back overtakes no script: what was queued before it goes out first.
            send_scripts();
            if (window(output.label))
                output.reply->settle(output.ok, output.literal);
            continue;
        }
        if (!output.is_event) {
            script_for(output.label).script.add_reply(output.document, output.id, output.ok, output.literal);
            continue;
        }
        for (const auto& [label, document] : documents_for(output.name)) {
            auto& target = script_for(label);
            target.script.add_event(document, output.name, output.literal);
            if (output.hold)
                target.holds.push_back(output.hold);
        }
    }
    send_scripts();

    std::vector<std::function<void(const Json&)>> handlers;
    for (auto& output : batch) {
        if (!output.is_event)
            continue;
        handlers.clear();
        {
            std::lock_guard lock(m_listener_mutex);
            for (const auto& l : m_host_listeners)
                if (l.event == output.name)
                    handlers.push_back(l.handler);
        }
        if (handlers.empty())
            continue;
        if (!output.value)
            output.value = parse_js_json(output.literal);
        for (auto& handler : handlers)
            handler(*output.value);
    }
}

App::ListenerId App::listen(std::string event, std::function<void(const Json&)> handler) {
    std::lock_guard lock(m_listener_mutex);
    ListenerId id = m_next_listener++;
    m_host_listeners.push_back({id, std::move(event), std::move(handler)});
    return id;
}

void App::unlisten(ListenerId id) {
    std::lock_guard lock(m_listener_mutex);
    std::erase_if(m_host_listeners, [id](const HostListener& l) { return l.id == id; });
}

void App::post_to_ui(std::function<void()> task) {
    m_loop->post(std::move(task));
}

void App::post_to_io(std::function<void()> task) {
    asio::post(m_runtime->io(), std::move(task));
}

WebWindow* App::window(std::string_view label) const {
    auto it = m_windows.find(label);
    return it == m_windows.end() ? nullptr : it->second.get();
}

Result<std::filesystem::path> App::app_data_dir() const {
    auto base = platform::data_home();
    if (!base)
        return std::move(base).take_error();
    return *base / m_context.config.identifier;
}

Result<std::filesystem::path> App::app_log_dir() const {
    auto base = platform::state_home();
    if (!base)
        return std::move(base).take_error();
    return *base / m_context.config.identifier / "logs";
}

Result<std::filesystem::path> App::resource_dir() const {
    auto dir = platform::executable_dir();
    if (!dir)
        return std::move(dir).take_error();
    return *dir / "resources";
}

void App::request_exit(int code) {
    post_to_ui([this, code] {
        if (m_exiting)
            return;
        if (m_on_run_event)
            m_on_run_event(*this, RunEvent{RunEventKind::ExitRequested, {}, code});
        m_exiting = true;
        m_exit_code = code;
        m_loop->quit();
    });
}

void App::request_restart() {
    m_restart_requested = true;
    request_exit(0);
}

void App::close_window(const std::string& label) {
    auto it = m_windows.find(label);
    if (it == m_windows.end())
        return;
    m_windows.erase(it);
    std::erase_if(m_page_subscriptions, [&](const PageSubscription& s) { return s.window_label == label; });
    if (m_on_run_event)
        m_on_run_event(*this, RunEvent{RunEventKind::WindowDestroyed, label, 0});
    if (m_windows.empty())
        request_exit(0);
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    m_plugins.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    m_setup = std::move(hook);
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    m_invoke = std::move(handler);
    return *this;
}

Result<std::unique_ptr<App>> Builder::build(AppContext context, std::unique_ptr<Backend> backend) {
    auto loop = backend->create_event_loop();
    if (!loop)
        return std::move(loop).take_error();
    std::unique_ptr<App> app(new App(std::move(context), std::move(backend), std::move(*loop)));
    app->m_setup = std::move(m_setup);
    app->m_invoke = std::move(m_invoke);
    app->m_plugins = std::move(m_plugins);
    for (auto& plugin : app->m_plugins) {
        const auto& settings = app->m_context.config.plugin_settings;
        auto it = settings.find(plugin->name());
        Json value = it == settings.end() ? Json(nullptr) : it->second;
        if (auto result = plugin->initialize(*app, value); !result)
            return make_error("plugin " + plugin->name() + " failed to initialize: " + result.error());
    }
    return app;
}

} // namespace shell
