#pragma once

// The seam between the framework and a windowing toolkit. Only src/platform/gtk implements it for real;
// tests use a recording double. Every call on these objects happens on the UI (main) thread, except
// EventLoop::post, which any thread may call.

#include "shell/assets.h"
#include "shell/context.h"
#include "shell/page_bridge.h"
#include "base/result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Queues `task` to run on the loop's thread. Thread-safe; tasks run in the order posted.
    virtual void post(std::function<void()> task) = 0;
    virtual void run() = 0;
    virtual void quit() = 0;
    // Runs `handler` on the loop's thread whenever the process is asked to end (SIGTERM, SIGINT, SIGHUP),
    // so that it leaves through the normal exit path instead of dying on the spot.
    virtual void on_termination_request(std::function<void()> handler) { (void)handler; }
    // Runs `handler` on the loop's thread when the display the windows live on is gone (the session ended,
    // the display server quit). The loop cannot go on without it, so the process ends right after
    // `handler` returns, with the status it returns; `handler` does the exit clean-up meanwhile.
    virtual void on_display_lost(std::function<int()> handler) { (void)handler; }
};

// The way back to the promise of one message the page posted, where the toolkit gives one: it carries
// the answer without a script of its own and the page's acknowledgement of that script. Settled at most
// once, and only on the UI thread; one never settled rejects the page's promise when it goes.
class PageReply {
public:
    virtual ~PageReply() = default;
    // `value_literal` is the answer's JSON text, as to_script_literal prints it.
    virtual void settle(bool ok, std::string_view value_literal) = 0;
};

// One message from a page's bridge, as the toolkit saw it arrive.
struct PageMessage {
    std::string window_label;
    // The sending document's origin ("app://localhost" for our own pages).
    std::string origin;
    bool main_frame = true;
    std::string body;
    // The body as the backend already read it (to check its token), so that it is parsed once; unset, the
    // framework reads the body itself.
    std::optional<BridgeRequest> request;
    // Unset where the toolkit has none: the answer then goes to the page as a script.
    std::shared_ptr<PageReply> reply;
};

struct WindowCallbacks {
    std::function<void(PageMessage)> on_page_message;
    // Serves one request of the app's own scheme; `raw_path` is the request's path as sent.
    std::function<AssetResponse(const std::string& raw_path)> serve_asset;
    std::function<void()> on_close_requested;
    std::function<void(std::vector<std::string> paths)> on_file_drop;
    // A new document started loading; its event subscriptions are gone.
    std::function<void()> on_page_reset;
};

// What the page asked the native open dialog for.
struct OpenDialogFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot
};
struct OpenDialogOptions {
    bool directory = false;
    bool multiple = false;
    std::optional<std::string> title;
    std::vector<OpenDialogFilter> filters;
    std::optional<std::string> default_path;
};
// The chosen paths; none when the user cancelled.
using OpenDialogDone = std::function<void(Result<std::vector<std::string>>)>;

class WebWindow {
public:
    virtual ~WebWindow() = default;
    virtual const std::string& label() const = 0;
    // Runs `script` in the page; `done` (may be empty) runs on the UI thread once the page has run it or
    // could not, so that a producer can wait for a page that falls behind.
    virtual void evaluate_script(const std::string& script, std::function<void()> done) = 0;
    virtual void set_zoom(double factor) = 0;
    virtual void present() = 0;
    // Shows the native open dialog over this window; `done` runs once, on the UI thread.
    virtual void show_open_dialog(const OpenDialogOptions&, OpenDialogDone done) {
        done(make_error("this window cannot show dialogs"));
    }
};

struct WindowSetup {
    const WindowDefinition& definition;
    const AppContext& context;
    std::filesystem::path data_dir;
    WindowCallbacks callbacks;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Creates the UI thread's loop; called once, on the thread that will run it.
    virtual Result<std::unique_ptr<EventLoop>> create_event_loop() = 0;
    virtual Result<std::unique_ptr<WebWindow>> create_window(WindowSetup setup) = 0;
};

} // namespace shell
