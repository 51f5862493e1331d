#pragma once

// The host's end of one connection to the agent runtime. RpcClient is a cheap, shareable handle; its copies
// share the connection's write side and its table of requests waiting for replies. One reader task per
// connection, started by create(), matches replies to waiters and hands notifications to the EventSink.
// Every member may be used from any thread of the asynchronous runtime.

#include "rpc/async_mutex.h"
#include "rpc/line_protocol.h"
#include "rpc/one_shot.h"
#include "shell/json.h"

#include <asio.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rpc {

using Socket = asio::local::stream_protocol::socket;

// Receives the payload of every notification of a connection, in line order, on the reader's thread.
using EventSink = std::shared_ptr<const std::function<void(shell::Json)>>;

// Requests waiting for their replies. Closed once, by the reader, when the connection ends; a closed table
// takes no new waiters.
struct PendingTable {
    AsyncMutex lock;
    std::unordered_map<std::string, OneShotSender<RpcOutcome>> waiters; // under `lock`
    bool closed = false;                                                // under `lock`
};

class RpcClient {
public:
    // Takes a connected, verified socket, starts the reader task on `socket`'s executor and returns at once.
    static RpcClient create(Socket socket, EventSink sink);

    // Sends one request and waits for its outcome, with no time-out. Any number may run at once.
    asio::awaitable<RpcOutcome> request(std::string_view method, const shell::Json& params) const;

    // Two handles are the same client when they share one connection.
    bool same_client(const RpcClient& other) const { return m_writer == other.m_writer; }

private:
    struct Writer {
        explicit Writer(Socket s) : socket(std::move(s)) {}
        AsyncMutex lock;
        Socket socket; // written only under `lock`
    };

    RpcClient(std::shared_ptr<Writer> writer, std::shared_ptr<PendingTable> pending)
        : m_writer(std::move(writer)), m_pending(std::move(pending)) {}

    std::shared_ptr<Writer> m_writer;
    std::shared_ptr<PendingTable> m_pending;
};

// The reader of one connection: runs until end of stream, a read error or bytes that are not UTF-8, then
// fails every waiter with "sidecar connection closed".
asio::awaitable<void> rpc_reader_task(Socket read_side, std::shared_ptr<PendingTable> pending,
                                      EventSink sink);

} // namespace rpc
