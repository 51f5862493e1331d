#include "sidecar/connect_sidecar.h"

#include "platform/os_error.h"
#include "platform/unix_socket.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace sidecar {
namespace {

using shell::Json;

// Shared by a hello and its time limit: whichever finishes first wins.
struct HelloRace {
    std::atomic<bool> finished{false};
    std::atomic<bool> timed_out{false};
};

// Ends a hello that is still unanswered when `left` has passed, by closing its connection. Holds the
// connection only weakly, so an abandoned attempt closes as soon as the connect drops it.
asio::awaitable<void> limit_hello(std::shared_ptr<rpc::Clock> clock, std::chrono::milliseconds left,
                                  rpc::RpcClient::Weak connection, std::shared_ptr<HelloRace> race) {
    co_await clock->sleep_for(left);
    if (race->finished.exchange(true))
        co_return;
    race->timed_out = true;
    if (auto client = connection.lock())
        client->shutdown();
}

// The greeting of a new connection. Unbounded in the protocol; here it gets what is left of the connect
// budget (at least kHelloFloor), so that a runtime that never answers cannot hold the client lock for ever.
asio::awaitable<shell::Result<void>> send_hello(const SidecarServices& services, const rpc::RpcClient& client,
                                                const std::string& token, std::chrono::milliseconds left) {
    auto race = std::make_shared<HelloRace>();
    asio::co_spawn(services.executor, limit_hello(services.clock, left, client.weak(), race), asio::detached);
    const Json params{{"token", token}};
    auto outcome = co_await client.request("ipc.hello", params);
    const bool answered_in_time = !race->finished.exchange(true);
    if (!answered_in_time || race->timed_out)
        co_return shell::make_error("the sidecar did not answer ipc.hello within the " +
                                    std::to_string(kConnectBudget.count() / 1000) + " s connect budget");
    if (auto* error = std::get_if<rpc::RpcError>(&outcome))
        co_return shell::make_error(error->message);
    co_return shell::ok();
}

std::chrono::milliseconds hello_time_left(const rpc::Clock& clock,
                                          std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock.now());
    return std::max(left, kHelloFloor);
}

} // namespace

asio::awaitable<shell::Result<rpc::RpcClient>>
connect_sidecar(SidecarServices services, std::shared_ptr<SidecarState> state, rpc::PipeServerCheck check) {
    auto& clock = *services.clock;
    const auto sink = forward_sidecar_event(services);
    const auto deadline = clock.now() + kConnectBudget;
    std::string last_error;
    std::optional<std::string> exit_status;

    for (;;) {
        const auto busy_deadline = clock.now() + kBusyWindow;
        platform::UnixConnect opened = platform::connect_unix_stream(state->socket_path);
        while (!opened && opened.error == EAGAIN && clock.now() < busy_deadline) {
            co_await clock.sleep_for(kBusyPause);
            opened = platform::connect_unix_stream(state->socket_path);
        }

        if (!opened) {
            last_error = "connect " + state->socket_path + ": " + platform::os_error_text(opened.error);
        } else {
            // Nothing is written to a socket before we know who serves it; a refusal ends the connect.
            if (auto verified = rpc::verify_pipe_server(opened.fd, check); !verified) {
                ::close(opened.fd);
                last_error = verified.error();
                break;
            }
            rpc::Socket socket(services.executor);
            asio::error_code assign_error;
            socket.assign(asio::local::stream_protocol(), opened.fd, assign_error);
            if (assign_error) {
                ::close(opened.fd);
                last_error =
                    "connect " + state->socket_path + ": " + platform::os_error_text(assign_error.value());
            } else {
                auto client = rpc::RpcClient::create(std::move(socket), sink);
                if (!state->token)
                    co_return client;
                auto hello =
                    co_await send_hello(services, client, *state->token, hello_time_left(clock, deadline));
                if (hello)
                    co_return client;
                last_error = hello.error();
            }
        }

        if ((exit_status = child_exit_status(*state)))
            break;
        if (clock.now() >= deadline)
            break;
        co_await clock.sleep_for(kAttemptPause);
    }

    if (state->spawn_error)
        co_return shell::make_error(last_error +
                                    " \u2014 the bundled sidecar failed to start: " + *state->spawn_error);
    const std::string hint = sidecar_log_hint(*state);
    if (exit_status)
        co_return shell::make_error(last_error + " \u2014 the bundled sidecar exited (" + *exit_status +
                                    ")." + hint);
    co_return shell::make_error(last_error + hint);
}

} // namespace sidecar
