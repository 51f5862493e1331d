#include "rpc/rpc_client.h"

#include "platform/os_error.h"
#include "rpc/delivery_window.h"
#include "rpc/uuid.h"

#include <array>
#include <asio/experimental/as_tuple.hpp>
#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc {
namespace {

constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);
// Large results arrive in few reads; the buffer lives once per connection, in the reader's frame.
constexpr std::size_t kReadBufferBytes = 65536;

RpcError connection_closed() {
    return RpcError{false, std::string(kConnectionClosed)};
}

void deliver(PendingTable& pending, RpcResponse response) {
    OneShotSender<RpcOutcome> waiter;
    {
        std::lock_guard lock(pending.mutex);
        auto found = pending.waiters.find(response.id);
        // A second reply for an id, or one for a request nobody waits for, is dropped.
        if (found == pending.waiters.end())
            return;
        waiter = std::move(found->second);
        pending.waiters.erase(found);
    }
    waiter.send(std::move(response.outcome));
}

// What the reader of one connection keeps between lines.
struct ReaderState {
    std::shared_ptr<PendingTable> pending;
    EventSink sink;
    std::shared_ptr<DeliveryWindow> window = DeliveryWindow::create();
    bool refusal_logged = false;
    std::optional<std::string> close_reason; // set when a line ends the connection
    RpcClient::Weak client;                  // the write side, corked while replies are handed out
    std::optional<RpcClient> corked;

    // Out of line: inlined into the reader's coroutine, they make GCC 12 warn falsely about how the
    // coroutine's frame is freed.
    [[gnu::noinline]] void cork() {
        if (corked)
            return;
        if ((corked = client.lock()))
            corked->cork();
    }
    [[gnu::noinline]] void uncork() {
        if (auto write_side = std::exchange(corked, std::nullopt))
            write_side->uncork();
    }
};

// Handles one line, except a notification for the sink, which it returns; sets `close_reason` when the line
// ends the connection. Not a coroutine: a reply is handed out without a frame of its own.
std::optional<RpcNotification> take_line(LineSplitter::Status status, const std::string& line,
                                         ReaderState& state) {
    if (status == LineSplitter::Status::Broken) {
        state.close_reason = std::string(kConnectionClosed);
        return std::nullopt;
    }
    if (status == LineSplitter::Status::TooLong) {
        state.close_reason = std::string(kConnectionClosed) + ": a line from the sidecar was longer than " +
                             std::to_string(kMaxLineBytes >> 20) + " MiB";
        std::fprintf(stderr, "tavrelin: %s\n", state.close_reason->c_str());
        return std::nullopt;
    }
    auto received = interpret_line(line);
    if (auto* notification = std::get_if<RpcNotification>(&received)) {
        if (state.sink && *state.sink)
            return std::move(*notification);
    } else if (auto* response = std::get_if<RpcResponse>(&received)) {
        deliver(*state.pending, std::move(*response));
    } else if (auto* refused = std::get_if<RefusedLine>(&received)) {
        // Once per connection: a runtime that sends such lines in a stream must not flood the log.
        if (!std::exchange(state.refusal_logged, true))
            std::fprintf(stderr, "tavrelin: %s; later ones on this connection are dropped silently\n",
                         refused->reason.c_str());
    }
    return std::nullopt;
}

// A notification waits for room in the delivery window first, which is what stops the reading when the
// page falls behind.
asio::awaitable<void> hand_on(RpcNotification notification, ReaderState& state) {
    // The wait for room may be long: lines queued so far must not wait with it.
    state.uncork();
    auto ticket = co_await state.window->acquire();
    (*state.sink)(std::move(notification.event), std::move(ticket));
}

// Handles one line, waiting for the delivery window when it is a notification.
asio::awaitable<void> handle_line(LineSplitter::Status status, const std::string& line, ReaderState& state) {
    auto notification = take_line(status, line, state);
    if (notification)
        co_await hand_on(std::move(*notification), state);
}

} // namespace

RpcClient RpcClient::create(Socket socket, EventSink sink) {
    auto executor = socket.get_executor();
    // The reader gets its own descriptor of the connection, so the write side and the read side are
    // separate objects used by separate tasks; the connection closes once both are released.
    Socket read_side(executor);
    int read_fd = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    asio::error_code ignored;
    if (read_fd >= 0)
        read_side.assign(asio::local::stream_protocol(), read_fd, ignored);
    socket.non_blocking(true, ignored); // so that a direct write never blocks the io thread
    RpcClient client(std::make_shared<Writer>(std::move(socket)), std::make_shared<PendingTable>());
    asio::co_spawn(executor,
                   rpc_reader_task(std::move(read_side), client.m_pending, std::move(sink), client.weak()),
                   asio::detached);
    return client;
}

void RpcClient::shutdown() const {
    // Only the descriptor is read here, so this is safe beside a write in progress on another thread.
    ::shutdown(m_writer->socket.native_handle(), SHUT_RDWR);
}

RpcClient::Weak RpcClient::weak() const {
    Weak weak;
    weak.m_writer = m_writer;
    weak.m_pending = m_pending;
    return weak;
}

std::optional<RpcClient> RpcClient::Weak::lock() const {
    auto writer = m_writer.lock();
    auto pending = m_pending.lock();
    if (!writer || !pending)
        return std::nullopt;
    return RpcClient(std::move(writer), std::move(pending));
}

asio::awaitable<RpcOutcome> RpcClient::request(std::string_view method, const shell::Json& params) const {
    std::string id = random_uuid_v4();
    std::string line = encode_request_line(id, method, params);
    auto [sender, receiver] = make_one_shot<RpcOutcome>();

    // The waiter is in the table before the line goes out, so its reply can never arrive first.
    {
        std::lock_guard lock(m_pending->mutex);
        if (m_pending->closed)
            co_return connection_closed();
        m_pending->waiters.emplace(id, std::move(sender));
    }

    bool flush = false;
    {
        std::lock_guard lock(m_writer->mutex);
        // The first line queued becomes the batch itself: no copy.
        if (m_writer->outbox.empty())
            m_writer->outbox.swap(line);
        else
            m_writer->outbox += line;
        m_writer->outbox_ids.push_back(std::move(id));
        flush = !m_writer->corked && !std::exchange(m_writer->flushing, true);
    }
    if (flush) {
        if (auto rest = write_queued())
            co_await finish_flush(*this, std::move(*rest));
    }

    // A failed write reaches us through the waiter too, as does the end of the connection.
    auto outcome = co_await receiver.receive();
    if (!outcome)
        co_return connection_closed();
    co_return std::move(*outcome);
}

std::optional<RpcClient::Unwritten> RpcClient::write_queued() const {
    // Lines queued while a write is under way go out together in the next one.
    for (;;) {
        Unwritten next;
        {
            std::lock_guard lock(m_writer->mutex);
            if (m_writer->outbox.empty()) {
                m_writer->flushing = false;
                return std::nullopt;
            }
            next.batch.swap(m_writer->outbox);
            next.ids.swap(m_writer->outbox_ids);
        }
        asio::error_code error;
        // Most batches fit the socket buffer at once: write directly and leave only a remainder to wait for.
        next.written = m_writer->socket.write_some(asio::buffer(next.batch), error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            next.written = 0;
            return next;
        }
        if (!error && next.written < next.batch.size())
            return next;
        // A socket has no buffer of ours to flush: once the write returns, the lines are with the kernel.
        if (error)
            fail_unwritten(next.ids, "write: " + platform::os_error_text(error.value()));
    }
}

asio::awaitable<void> RpcClient::finish_flush(RpcClient self, Unwritten rest) {
    for (std::optional<Unwritten> next = std::move(rest); next; next = self.write_queued()) {
        auto [error, written] = co_await asio::async_write(
            self.m_writer->socket, asio::buffer(next->batch) + next->written, kNoThrow);
        if (error)
            self.fail_unwritten(next->ids, "write: " + platform::os_error_text(error.value()));
    }
}

void RpcClient::cork() const {
    std::lock_guard lock(m_writer->mutex);
    m_writer->corked = true;
}

void RpcClient::uncork() const {
    bool flush = false;
    {
        std::lock_guard lock(m_writer->mutex);
        m_writer->corked = false;
        flush = !m_writer->outbox.empty() && !std::exchange(m_writer->flushing, true);
    }
    if (!flush)
        return;
    // The reader must not wait for the socket: the runtime may be waiting for it to read on.
    if (auto rest = write_queued())
        asio::co_spawn(m_writer->socket.get_executor(), finish_flush(*this, std::move(*rest)),
                       asio::detached);
}

void RpcClient::fail_unwritten(const std::vector<std::string>& ids, const std::string& text) const {
    std::vector<OneShotSender<RpcOutcome>> failed;
    {
        std::lock_guard lock(m_pending->mutex);
        for (const auto& id : ids) {
            if (auto found = m_pending->waiters.find(id); found != m_pending->waiters.end()) {
                failed.push_back(std::move(found->second));
                m_pending->waiters.erase(found);
            }
        }
    }
    for (auto& waiter : failed)
        waiter.send(RpcError{false, text});
}

asio::awaitable<void> rpc_reader_task(Socket read_side, std::shared_ptr<PendingTable> pending, EventSink sink,
                                      RpcClient::Weak client) {
    LineSplitter splitter;
    ReaderState state{pending, std::move(sink)};
    state.client = std::move(client);
    std::array<char, kReadBufferBytes> buffer;
    std::string line;
    bool open = read_side.is_open();
    try {
        while (open) {
            auto [ec, size] = co_await read_side.async_read_some(asio::buffer(buffer), kNoThrow);
            splitter.feed(buffer.data(), size);
            state.cork();
            for (;;) {
                auto status = splitter.next_line(line);
                if (status == LineSplitter::Status::NeedMore)
                    break;
                auto notification = take_line(status, line, state);
                if (notification)
                    co_await hand_on(std::move(*notification), state);
                if (state.close_reason)
                    break;
            }
            if (ec == asio::error::eof && !state.close_reason) {
                // Text after the last line feed still counts when the runtime closes the pipe.
                if (auto status = splitter.take_last_line(line); status != LineSplitter::Status::NeedMore)
                    co_await handle_line(status, line, state);
            }
            state.uncork();
            open = !ec && !state.close_reason;
        }
    } catch (const std::exception&) {
        // Out of memory or a throwing sink: the connection ends as at a read error, and nobody is left
        // waiting.
    }
    state.uncork();
    // Ended by the host: the runtime learns at once that nobody reads or writes this connection any more.
    if (state.close_reason) {
        asio::error_code ignored;
        read_side.shutdown(Socket::shutdown_both, ignored);
    }
    RpcError closed{false, state.close_reason.value_or(std::string(kConnectionClosed))};

    std::unordered_map<std::string, OneShotSender<RpcOutcome>> orphans;
    {
        std::lock_guard lock(pending->mutex);
        pending->closed = true;
        orphans.swap(pending->waiters);
    }
    for (auto& [id, waiter] : orphans)
        waiter.send(closed);
}

} // namespace rpc
