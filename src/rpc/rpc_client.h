#pragma once

// The host's end of one connection to the agent runtime. RpcClient is a cheap, shareable handle; its copies
// share the connection's write side and its table of requests waiting for replies. One reader per
// connection, started by create() on a thread of the runtime outside its pool, blocks in the socket (the
// two system calls of a plain blocking client per round trip, where the reactor needs four), matches
// replies to waiters and hands notifications to the EventSink; a call waiting on the runtime is resumed
// on the reader's thread, inside the reader's turn. Every member may be used from any thread of the
// asynchronous runtime.

#include "rpc/async_mutex.h"
#include "rpc/delivery_window.h"
#include "rpc/line_protocol.h"
#include "rpc/one_shot.h"
#include "base/json.h"
#include "base/json_value.h"
#include "shell/runtime.h"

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
    // Takes a connected, verified socket of the runtime, starts its reader and returns at once. The
    // connection leaves the reactor: the client writes and reads the descriptor itself.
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
    // socket; a rest the socket does not take at once goes out from a thread of its own.
    void cork() const;
    void uncork() const;

private:
    // A batch of lines the socket did not take whole at once.
    struct Unwritten {
        std::string batch;
        std::size_t written = 0;
        std::vector<std::string> ids;
    };
    // The lines queued so far as one batch, or nothing (and the write side idle) when none are.
    std::optional<Unwritten> take_outbox() const;
    // Writes what the socket takes without waiting; returns the rest of a batch it did not take whole.
    std::optional<Unwritten> write_queued() const;
    // Hands `rest` to a thread that waits for the socket to take it, then writes what was queued meanwhile.
    void start_flusher(Unwritten rest) const;
    void finish_flush(Unwritten rest) const;
    void fail_unwritten(const std::vector<std::string>& ids, const std::string& text) const;

public:
    // The write side. Request lines wait in `outbox` and one writer at a time writes them out, so lines
    // never interleave and lines queued together go out in one write.
    struct Writer {
        Writer(int descriptor, shell::RuntimeThreads* runtime_threads)
            : fd(descriptor), threads(runtime_threads) {}
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        std::mutex mutex;                    // guards the next four; never held across co_await
        std::string outbox;                  // whole lines, in the order they were queued
        std::vector<std::string> outbox_ids; // the ids of those lines
        bool flushing = false;
        bool corked = false; // the reader is handing out replies: leave the lines to its uncork()
        const int fd;        // the connection, in blocking mode; written only by the flushing writer
        shell::RuntimeThreads* const threads; // where a rest the socket did not take at once is written
    };

private:
    RpcClient(std::shared_ptr<Writer> writer, std::shared_ptr<PendingTable> pending)
        : m_writer(std::move(writer)), m_pending(std::move(pending)) {}

    std::shared_ptr<Writer> m_writer;
    std::shared_ptr<PendingTable> m_pending;
};

} // namespace rpc
