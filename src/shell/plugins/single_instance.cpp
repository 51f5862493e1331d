/*
 * Decides at start whether this process is the first copy, and if so keeps listening for later
 * ones. `initialize` makes the claim and starts `accept_loop`, which spawns one `serve_peer` for
 * each connection; a complete line goes through `deliver` to the UI thread and the callback. The
 * socket work runs on one strand, so the acceptor needs no lock. The coroutines and posted tasks
 * share ownership of the `Server`, which lets `release` drop the plugin's own reference while some
 * of them are still running.
 */
#include "shell/plugins/single_instance.h"

#include "platform/command_line.h"
#include "platform/instance_socket.h"
#include "platform/runtime_dir.h"
#include "shell/app.h"
#include "base/json_text.h"

#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace shell::plugins {
namespace {

using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;
using Stream = asio::local::stream_protocol;

// A hand-over is one short line; a peer that sends more, or nothing for this long, is dropped.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr auto kPeerDeadline = 5s;

} // namespace

// Member order matters: the acceptor is built from the strand and from the descriptor that the
// listener gives up, so both must be declared before it. The listener object stays because
// `release` still needs it to unlink the socket path.
struct SingleInstancePlugin::Server {
    Server(App& a, SecondInstanceCallback cb, std::unique_ptr<platform::InstanceListener> l)
        : app(a), callback(std::move(cb)), listener(std::move(l)),
          strand(asio::make_strand(a.runtime().io())), acceptor(strand, Stream(), listener->release_fd()) {}

    App& app;
    SecondInstanceCallback callback;
    std::unique_ptr<platform::InstanceListener> listener;
    asio::strand<asio::io_context::executor_type> strand;
    Stream::acceptor acceptor;
};

namespace {

using Server = SingleInstancePlugin::Server;

// Takes a message whole or not at all: one argument that is not a text discards the entire
// hand-over. `cwd` is optional, and a missing or wrongly typed one reaches the callback as an
// empty text.
void deliver(const std::shared_ptr<Server>& server, const std::string& line) {
    Json message = parse_json(line);
    if (!message.is_object() || !message.contains("args") || !message["args"].is_array())
        return;
    std::vector<std::string> args;
    for (const auto& arg : message["args"]) {
        if (!arg.is_string())
            return;
        args.push_back(arg.get<std::string>());
    }
    std::string cwd =
        message.contains("cwd") && message["cwd"].is_string() ? message["cwd"].get<std::string>() : "";
    server->app.post_to_ui([server, args = std::move(args), cwd = std::move(cwd)]() mutable {
        if (server->callback)
            server->callback(server->app, std::move(args), std::move(cwd));
    });
}

asio::awaitable<void> serve_peer(std::shared_ptr<Server> server, Stream::socket socket) {
    // Only our own user may hand us a command line.
    auto peer = platform::peer_credentials(socket.native_handle());
    if (!peer || peer->uid != ::geteuid())
        co_return;
    std::string line;
    asio::steady_timer deadline(server->strand, kPeerDeadline);
    // The operator waits for whichever finishes first and cancels the other. `as_tuple` turns
    // errors into values, so a failed read also ends the wait; index 0 means the read finished
    // first, and its `ec` must still be checked.
    auto outcome = co_await (asio::async_read_until(socket, asio::dynamic_buffer(line, kMaxLine), '\n',
                                                    asio::experimental::as_tuple(asio::use_awaitable)) ||
                             deadline.async_wait(asio::experimental::as_tuple(asio::use_awaitable)));
    if (outcome.index() != 0)
        co_return;
    auto [ec, length] = std::get<0>(outcome);
    if (ec)
        co_return;
    // `length` counts the newline, and the buffer may hold bytes beyond it. For "{}" and a newline
    // it is 3, so the first 2 characters are passed on.
    deliver(server, line.substr(0, length - 1));
}

asio::awaitable<void> accept_loop(std::shared_ptr<Server> server) {
    while (server->acceptor.is_open()) {
        auto [ec, socket] =
            co_await server->acceptor.async_accept(asio::experimental::as_tuple(asio::use_awaitable));
        // Closing the acceptor in `release` ends the loop here, either by aborting the pending
        // accept or by leaving it closed. Another error costs only that one attempt.
        if (ec == asio::error::operation_aborted || !server->acceptor.is_open())
            co_return;
        if (ec)
            continue;
        asio::co_spawn(server->strand, serve_peer(server, std::move(socket)), asio::detached);
    }
}

} // namespace

std::string second_instance_message(const std::vector<std::string>& args, const std::string& cwd) {
    Json message;
    // Line breaks inside an argument are escaped by the dump, so the message stays on one line, as
    // the read up to the first newline in `serve_peer` requires.
    message["args"] = args;
    message["cwd"] = cwd;
    // Arguments are bytes; a command line that is not UTF-8 is still handed over, with replacements.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

SingleInstancePlugin::~SingleInstancePlugin() {
    release();
}

Result<void> SingleInstancePlugin::initialize(App& app, const Json& settings) {
    m_settings = settings;
    auto runtime_dir = platform::user_runtime_dir();
    if (!runtime_dir)
        return std::move(runtime_dir).take_error();
    std::filesystem::path socket_path = *runtime_dir / (app.context().config.identifier + ".instance");
    std::error_code ec;
    // With the error code given, an unreadable working folder yields an empty text instead of an
    // exception.
    std::string cwd = std::filesystem::current_path(ec).string();
    auto claim =
        platform::claim_instance(socket_path, second_instance_message(platform::own_arguments(), cwd));
    if (!claim)
        return std::move(claim).take_error();
    // `_exit` skips destructors and exit handlers and does not flush stdio, hence the explicit
    // flushes.
    if (claim->handed_to) {
        // The running copy has our command line; this start ends here, before any window exists.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(0);
    }
    // Without a listener the start still succeeds; it just receives no hand-overs.
    if (claim->listener) {
        m_server = std::make_shared<Server>(app, m_callback, std::move(claim->listener));
        asio::co_spawn(m_server->strand, accept_loop(m_server), asio::detached);
    }
    return ok();
}

bool SingleInstancePlugin::handle(App&, const std::string&, PageCall&) {
    return false;
}

void SingleInstancePlugin::on_exit(App&) {
    release();
}

// May be called repeatedly: the exchange empties `m_server`, so the calls from a restart,
// `on_exit` and the destructor act only once between them.
void SingleInstancePlugin::release() {
    auto server = std::exchange(m_server, nullptr);
    if (!server)
        return;
    // The path is removed before this call returns, so a new start no longer finds it. The close
    // is posted instead, because `accept_loop` uses the acceptor on the strand and an asio object
    // must not be used from two threads at once.
    server->listener->unlink_path();
    asio::post(server->strand, [server] {
        asio::error_code ignored;
        server->acceptor.close(ignored);
    });
}

} // namespace shell::plugins
