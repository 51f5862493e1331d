#pragma once

// The window-shell framework's application. Built once by Builder; runs the UI event loop on the main
// thread and owns the asynchronous runtime. Unless a method says otherwise it must be called on the UI
// thread; emit, post_to_ui, post_to_io, state lookups and exit requests are thread-safe.

#include "shell/backend.h"
#include "shell/context.h"
#include "shell/page_call.h"
#include "shell/plugin.h"
#include "base/result.h"
#include "shell/runtime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

namespace shell {

class AssetPrefetch;

enum class RunEventKind { Ready, ExitRequested, Exit, WindowCloseRequested, WindowDestroyed };

struct RunEvent {
    RunEventKind kind = RunEventKind::Ready;
    std::string window_label;
    int exit_code = 0;
};

class App;
using SetupHook = std::function<Result<void>(App&)>;
// Returns false when the command is not the host's; the framework then answers "Command X not found".
using InvokeHandler = std::function<bool(App&, PageCall&)>;
using RunEventHandler = std::function<void(App&, const RunEvent&)>;

inline constexpr std::string_view kAppOrigin = "app://localhost";
// The one window whose pages may call the host.
inline constexpr std::string_view kMainWindowLabel = "main";

class App {
public:
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the event loop until the application exits; returns the exit code.
    int run(RunEventHandler on_run_event);

    const AppContext& context() const { return m_context; }
    const PackageMetadata& package_info() const { return m_context.package_info; }

    // Managed records, one per type. `manage` returns false when a record of that type exists already.
    template <typename T>
    bool manage(std::shared_ptr<T> record) {
        std::lock_guard lock(m_state_mutex);
        return m_state.emplace(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(record)))
            .second;
    }
    template <typename T>
    std::shared_ptr<T> try_state() const {
        std::lock_guard lock(m_state_mutex);
        auto it = m_state.find(std::type_index(typeid(T)));
        return it == m_state.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    template <typename T>
    T* plugin() const {
        for (const auto& p : m_plugins)
            if (auto* typed = dynamic_cast<T*>(p.get()))
                return typed;
        return nullptr;
    }

    // Sends an event to the page listeners of every window and to the host's own listeners. `hold` is
    // released once every page has run the event (or none listens), which lets a producer keep pace.
    // Events emitted before the UI thread's next turn reach each window together, as one script, in order.
    void emit(std::string_view event, Json payload, std::shared_ptr<void> hold = nullptr);
    // The same for a payload that may be the runtime's own text: it reaches the page as it came.
    void emit(std::string_view event, JsonValue payload, std::shared_ptr<void> hold = nullptr);
    using ListenerId = std::uint64_t;
    // Host-side listener of an event; the handler runs on the UI thread.
    ListenerId listen(std::string event, std::function<void(const Json&)> handler);
    void unlisten(ListenerId id);

    void post_to_ui(std::function<void()> task);
    void post_to_io(std::function<void()> task);
    AsyncRuntime& runtime() { return *m_runtime; }

    WebWindow* window(std::string_view label) const;

    // Per-user folders derived from the identifier, and the resources folder beside the executable.
    Result<std::filesystem::path> app_data_dir() const;
    Result<std::filesystem::path> app_log_dir() const;
    Result<std::filesystem::path> resource_dir() const;

    // Asks the application to exit with `code`; the exit request is passed to the run-event handler.
    void request_exit(int code = 0);
    // Asks for a new instance to start after the exit clean-up.
    void request_restart();
    bool restart_requested() const { return m_restart_requested; }

    // Delivers one page message; the backend calls this on the UI thread.
    void handle_page_message(PageMessage message);

private:
    friend class Builder;
    App(AppContext context, std::unique_ptr<Backend> backend, std::unique_ptr<EventLoop> loop);

    void on_ready();
    // The exit event and the plugins' exit work, once, however the run ends.
    void run_exit_clean_up();
    // The display went away under the running loop: the same clean-up as a quit, without the windows.
    int end_without_display();
    void dispatch(PageCall call, const PageMessage& message);
    bool handle_core_command(std::string_view plugin, const std::string& command, PageCall& call);
    // What waits to reach the pages: events and answers from other threads, in the order they came.
    struct PageOutput {
        bool is_event = false;
        std::string name; // event
        // Event payload for the host's own listeners; a payload that came as text is read from `literal`
        // only when one listens.
        std::optional<Json> value;
        // The payload or the answer as a script literal, printed by the thread that produced it, so the
        // UI thread only joins texts.
        std::string literal;
        std::shared_ptr<void> hold;
        std::string label; // answer: the window and document that asked
        std::string document;
        std::uint64_t id = 0;
        bool ok = false;
        // answer: the asking message's own way back, when it came with one
        std::shared_ptr<PageReply> reply;
    };
    void queue_page_output(PageOutput output);
    // Runs on the UI thread: everything queued goes out as one script per window.
    void flush_page_output(bool posted_flush);
    // Drops what still waits (its holds go while their owners are alive) and refuses later output.
    void close_page_output();
    void close_window(const std::string& label);

    AppContext m_context;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<EventLoop> m_loop;
    // Declared before the runtime, the plugins and the state, so that it outlives what may still emit
    // while they are torn down; once closed, output is dropped at once.
    std::mutex m_output_mutex;
    std::vector<PageOutput> m_output; // under m_output_mutex
    bool m_flush_posted = false;      // under m_output_mutex: a flush is queued on the UI thread
    bool m_output_closed = false;     // under m_output_mutex: the loop has ended
    std::unique_ptr<AsyncRuntime> m_runtime;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    SetupHook m_setup;
    InvokeHandler m_invoke;
    RunEventHandler m_on_run_event;

    mutable std::mutex m_state_mutex;
    std::map<std::type_index, std::shared_ptr<void>> m_state;

    // The first page's files, read ahead; outlives the windows that ask for them.
    std::unique_ptr<AssetPrefetch> m_asset_prefetch;
    std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> m_windows;

    struct PageSubscription {
        std::string window_label;
        std::string document;
        std::string event;
        std::uint64_t handler_id;
    };
    std::vector<PageSubscription> m_page_subscriptions;             // UI thread only
    const std::thread::id m_ui_thread = std::this_thread::get_id(); // the App is built on the UI thread
    struct HostListener {
        ListenerId id;
        std::string event;
        std::function<void(const Json&)> handler;
    };
    std::mutex m_listener_mutex;
    std::vector<HostListener> m_host_listeners;
    ListenerId m_next_listener = 1;

    bool m_exiting = false;
    bool m_exit_clean_up_started = false; // UI thread only
    bool m_restart_requested = false;
    int m_exit_code = 0;
};

class Builder {
public:
    Builder& plugin(std::unique_ptr<Plugin> plugin);
    Builder& setup(SetupHook hook);
    Builder& invoke_handler(InvokeHandler handler);

    // Initialises the plugins in registration order with their settings; the first failure ends the build.
    Result<std::unique_ptr<App>> build(AppContext context, std::unique_ptr<Backend> backend);

    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return m_plugins; }

private:
    std::vector<std::unique_ptr<Plugin>> m_plugins;
    SetupHook m_setup;
    InvokeHandler m_invoke;
};

} // namespace shell
