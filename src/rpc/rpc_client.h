#pragma once

// The host's end of one connection to the agent runtime. RpcClient is a cheap, shareable handle; its copies
// share the connection's write side and its table of requests waiting for replies. One reader task per
// connection, started by create(), matches replies to waiters and hands notifications to the EventSink;
// a call waiting on the runtime is resumed on the thread that read its reply, inside the reader's turn.
// Every member may be used from any thread of the asynchronous runtime.

#include "rpc/async_mutex.h"
#include "rpc/delivery_window.h"
#include "rpc/line_protocol.h"
#include "rpc/one_shot.h"
#include "shell/json.h"
#include "shell/json_value.h"

#include <asio.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rpc {

using Socket = asio::local::stream_protocol::socket;

// Receives the payload of every notification of a connection, in line order, on the reader's thread, with
// a ticket to release once the event has reached the page: the reader reads on only while few are out.
using EventSinkFunction = std::function<void(shell::JsonValue, DeliveryTicket)>;
using EventSink = std::shared_ptr<const EventSinkFunction>;

// Requests waiting for their replies. Closed once, by the reader, when the connection ends; a closed table
// takes no new waiters. Its lock is held only for a few map operations and never across co_await, so a
// plain mutex serves and nobody ever suspends for it.
struct PendingTable {
    std::mutex mutex;
    std::unordered_map<std::string, OneShotSender<RpcOutcome>> waiters; // under `mutex`
    bool closed = false;                                                // under `mutex`
};

class RpcClient {
public:
    // Takes a connected, verified socket, starts the reader task on `socket`'s executor and returns at once.
    static RpcClient create(Socket socket, EventSink sink);

    // Sends one request and waits for its outcome, with no time-out. Any number may run at once.
    asio::awaitable<RpcOutcome> request(std::string_view method, const shell::Json& params) const;

    // Two handles are the same client when they share one connection.
    bool same_client(const RpcClient& other) const { return m_writer == other.m_writer; }

    // Ends the connection in both directions, as if the runtime had closed it: the reader ends and every
    // waiting request fails with "sidecar connection closed".
    void shutdown() const;

    struct Writer;
    // A handle that does not keep the connection alive.
    class Weak {
    public:
        std::optional<RpcClient> lock() const;

    private:
        friend class RpcClient;
        std::weak_ptr<Writer> m_writer;
        std::weak_ptr<PendingTable> m_pending;
    };
    Weak weak() const;

    // The reader corks the write side while it hands out the replies of one read: the calls they resume
    // queue their next lines, and uncork() sends them all in one write. Uncorking never waits for the
    // socket; a rest the socket does not take at once goes out from a task of its own.
    void cork() const;
    void uncork() const;

private:
    // A batch of lines the socket did not take whole at once.
    struct Unwritten {
        std::string batch;
        std::size_t written = 0;
        std::vector<std::string> ids;
    };
    std::optional<Unwritten> write_queued() const;
    // Waits for the socket to take `rest`, then writes what was queued meanwhile. Holds its own handle, so
    // that it may run as a task of its own.
    static asio::awaitable<void> finish_flush(RpcClient self, Unwritten rest);
    void fail_unwritten(const std::vector<std::string>& ids, const std::string& text) const;

public:
    // The write side. Request lines wait in `outbox` and one task at a time writes them out, so lines never
    // interleave and lines queued together go out in one write.
    struct Writer {
        explicit Writer(Socket s) : socket(std::move(s)) {}
        std::mutex mutex;                    // guards the next three; never held across co_await
        std::string outbox;                  // whole lines, in the order they were queued
        std::vector<std::string> outbox_ids; // the ids of those lines
        bool flushing = false;
        bool corked = false; // the reader is handing out replies: leave the lines to its uncork()
        Socket socket;       // written only by the flushing task
    };

private:
    RpcClient(std::shared_ptr<Writer> writer, std::shared_ptr<PendingTable> pending)
        : m_writer(std::move(writer)), m_pending(std::move(pending)) {}

    std::shared_ptr<Writer> m_writer;
    std::shared_ptr<PendingTable> m_pending;
};

// The reader of one connection: runs until end of stream, a read error or bytes that are not UTF-8, then
// fails every waiter with "sidecar connection closed".
// `client`, when given, is the connection's write side, which the reader corks while it hands out replies.
asio::awaitable<void> rpc_reader_task(Socket read_side, std::shared_ptr<PendingTable> pending, EventSink sink,
                                      RpcClient::Weak client = {});

} // namespace rpc
