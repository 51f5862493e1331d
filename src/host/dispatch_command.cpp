/*
 * Routes a page call to the code that carries it out and sends the outcome back through
 * call.responder. dispatch_command starts a coroutine on the app's runtime for the three sidecar
 * names and returns without waiting for it; other names are looked up in inline_commands and their
 * handlers run before it returns. Handlers fetch the shared records they need with managed, read
 * arguments with the command_args functions, and stop at the first error, which becomes the
 * rejection. An unknown name gives false and leaves the call unanswered.
 */
#include "host/dispatch_command.h"

#include "host/command_args.h"
#include "host/deep_links.h"
#include "host/external_links.h"
#include "host/host_env.h"
#include "host/keep_awake.h"
#include "host/log_files.h"
#include "sidecar/commands.h"
#include "sidecar/sidecar_state.h"

#include <exception>
#include <functional>
#include <map>

namespace host {
namespace {

using shell::Json;
using shell::PageCall;
using sidecar::SidecarState;

// A framework-supplied record the setup hook registers; absent only when a call arrives before it ran.
template <typename T>
shell::Result<std::shared_ptr<T>> managed(const shell::App& app, const char* name) {
    // The caller gets a shared_ptr, so the record stays alive while a command holds it, even
    // across a co_await.
    if (auto record = app.try_state<T>())
        return record;
    return shell::make_error(std::string("state not managed: ") + name);
}

void answer(const PageCall& call, shell::Result<shell::JsonValue> result) {
    if (result)
        call.responder.resolve(std::move(*result));
    else
        call.responder.reject(result.error());
}

// Success without a value reaches the page as null.
void answer(const PageCall& call, const shell::Result<void>& result) {
    if (result)
        call.responder.resolve(nullptr);
    else
        call.responder.reject(result.error());
}

LogPaths log_paths(const SidecarState& state) {
    return LogPaths{state.host_log_path, state.sidecar_log_path};
}

// The first two arguments of logs_tail and logs_reveal: the state's log paths, then `id`.
struct LogTarget {
    LogPaths paths;
    std::string id;
};
shell::Result<LogTarget> log_target(const shell::App& app, const PageCall& call) {
    // The state comes first, so a call that lacks both the state and a valid id is rejected for
    // the state.
    auto state = managed<SidecarState>(app, "SidecarState");
    if (!state)
        return std::move(state).take_error();
    auto id = text_arg(call.args, call.command, "id");
    if (!id)
        return std::move(id).take_error();
    return LogTarget{log_paths(**state), std::move(*id)};
}

// The eight commands that run on the UI thread inside the dispatcher. Each reads its arguments in order and
// answers the call itself.
using InlineCommand = std::function<void(shell::App&, const PageCall&)>;

// The map is built on the first call and shared by later ones. The handlers capture nothing; app
// and call are passed in each time, so no handler keeps a reference between calls.
const std::map<std::string, InlineCommand, std::less<>>& inline_commands() {
    static const std::map<std::string, InlineCommand, std::less<>> commands = {
        {"logs_list",
         [](shell::App& app, const PageCall& call) {
             auto state = managed<SidecarState>(app, "SidecarState");
             if (!state)
                 return call.responder.reject(state.error());
             call.responder.resolve(logs_list(app, log_paths(**state)));
         }},
        {"logs_tail",
         [](shell::App& app, const PageCall& call) {
             auto target = log_target(app, call);
             if (!target)
                 return call.responder.reject(target.error());
             // Read after the target, so a call with both a bad id and a bad maxBytes is rejected
             // for the id.
             auto max_bytes = optional_u64_arg(call.args, call.command, "maxBytes");
             if (!max_bytes)
                 return call.responder.reject(max_bytes.error());
             // An absent or null maxBytes takes the default, while an explicit 0 is passed on as
             // 0.
             auto text = logs_tail(app, target->paths, target->id, max_bytes->value_or(kDefaultTailBytes));
             if (!text)
                 return call.responder.reject(text.error());
             call.responder.resolve(*text);
         }},
        {"logs_reveal",
         [](shell::App& app, const PageCall& call) {
             auto target = log_target(app, call);
             if (!target)
                 return call.responder.reject(target.error());
             answer(call, logs_reveal(app, target->paths, target->id));
         }},
        {"host_env_get",
         [](shell::App& app, const PageCall& call) { call.responder.resolve(host_env_get(app)); }},
        {"host_env_set",
         [](shell::App& app, const PageCall& call) {
             // There are two checks with one wording: any_arg refuses a missing env,
             // host_env_from_json an unsuitable one, whose reason invalid_arg then frames. Nothing
             // is set unless both pass.
             auto value = any_arg(call.args, call.command, "env");
             if (!value)
                 return call.responder.reject(value.error());
             auto env = host_env_from_json(*value);
             if (!env)
                 return call.responder.reject(invalid_arg(call.command, "env", env.error()));
             answer(call, host_env_set(app, *env));
         }},
        {"open_external",
         [](shell::App&, const PageCall& call) {
             auto url = text_arg(call.args, call.command, "url");
             if (!url)
                 return call.responder.reject(url.error());
             answer(call, open_external_url(*url));
         }},
        {"set_keep_awake",
         [](shell::App&, const PageCall& call) {
             auto enabled = bool_arg(call.args, call.command, "enabled");
             if (!enabled)
                 return call.responder.reject(enabled.error());
             answer(call, set_keep_awake(*enabled));
         }},
        {"deep_link_pending_install_ref",
         [](shell::App& app, const PageCall& call) {
             auto latch = managed<DeepLinkLatch>(app, "DeepLinkLatch");
             if (!latch)
                 return call.responder.reject(latch.error());
             call.responder.resolve(deep_link_pending_install_ref(app, **latch));
         }},
    };
    return commands;
}

// Stopping and restarting answer with a value of the host's own.
shell::Result<shell::JsonValue> passed_on(shell::Result<Json> result) {
    // Result<Json> does not convert to Result<JsonValue> by itself, so the error and the value are
    // moved across separately.
    if (!result)
        return std::move(result).take_error();
    return shell::JsonValue(std::move(*result));
}

// The body of one sidecar command, run as a task: reads the arguments there, in order, and answers.
asio::awaitable<shell::Result<shell::JsonValue>> run_sidecar_command(shell::App& app, const PageCall& call) {
    // `call` refers to the copy in sidecar_task's frame, which outlives this coroutine because
    // sidecar_task awaits it. The shared_ptr in `state` sits in this coroutine's own frame and so
    // lasts through the awaits below.
    auto state = managed<SidecarState>(app, "SidecarState");
    if (!state)
        co_return std::move(state).take_error();
    if (call.command == "sidecar_rpc") {
        auto method = text_arg(call.args, call.command, "method");
        if (!method)
            co_return std::move(method).take_error();
        auto params = any_arg(call.args, call.command, "params");
        if (!params)
            co_return std::move(params).take_error();
        co_return co_await sidecar::sidecar_rpc(app, *state, std::move(*method), std::move(*params));
    }
    if (call.command == "sidecar_stop")
        co_return passed_on(co_await sidecar::sidecar_stop(*state));
    // Restart is what remains and has no test of its own: a name added to is_sidecar_command
    // without a branch above would restart the sidecar.
    co_return passed_on(co_await sidecar::sidecar_restart(app, *state));
}

// Owns its copy of the call for the task's whole life; exceptions end here, as the call's rejection.
asio::awaitable<void> sidecar_task(shell::App& app, PageCall call) {
    // Holds the exception's text beyond the handler, since `e` is gone once the handler ends and
    // the rejection is sent after it.
    std::string failure;
    try {
        answer(call, co_await run_sidecar_command(app, call));
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    call.responder.reject(failure);
}

// Decides which calls run as tasks. The names here and the branches of run_sidecar_command have to
// be changed together.
bool is_sidecar_command(std::string_view name) {
    return name == "sidecar_rpc" || name == "sidecar_stop" || name == "sidecar_restart";
}

} // namespace

bool dispatch_command(shell::App& app, shell::PageCall& call) {
    if (is_sidecar_command(call.command)) {
        // The task takes the call by value, because it may still be running after this function
        // has returned and the caller's object is gone. True means here that the call was taken,
        // not that it was answered: a missing argument, for example, shows up later as a rejection
        // from the task.
        app.runtime().spawn(sidecar_task(app, call));
        return true;
    }
    const auto& commands = inline_commands();
    auto it = commands.find(call.command);
    if (it == commands.end())
        return false;
    // An exception from a handler becomes the rejection of this one call instead of reaching the
    // dispatcher's caller. The answer is still true, as the name was known.
    try {
        it->second(app, call);
    } catch (const std::exception& e) {
        call.responder.reject(std::string(e.what()));
    }
    return true;
}

} // namespace host
