#include "rpc/rpc_client.h"

#include "platform/os_error.h"
#include "rpc/delivery_window.h"
#include "rpc/uuid.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rpc {
namespace {

// Large results arrive in few reads; the buffer lives once per connection, on its reader.
constexpr std::size_t kReadBufferBytes = 65536;

RpcError connection_closed() {
    return RpcError{false, std::string(kConnectionClosed)};
}

// A descriptor shared by a reader and the wake-up that ends it: closed only once neither can use it, so a
// late wake-up never reaches a descriptor number taken by something else since.
struct OwnedFd {
    explicit OwnedFd(int descriptor) : fd(descriptor) {}
    ~OwnedFd() {
        if (fd >= 0)
            ::close(fd);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    const int fd;
};

// Waits until `fd` is ready for `events`; only reached when someone set the connection non-blocking.
void wait_ready(int fd, short events) {
    pollfd ready{fd, events, 0};
    while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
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
    // The call goes on right here, on the reader: its next request joins the reader's next write.
    waiter.send_here(std::move(response.outcome));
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

    void cork() {
        if (corked)
            return;
        if ((corked = client.lock()))
            corked->cork();
    }
    void uncork() {
        if (auto write_side = std::exchange(corked, std::nullopt))
            write_side->uncork();
    }
};

// Once per connection, for whatever is dropped: a runtime that sends such lines in a stream must not flood
// the log.
void note_dropped(ReaderState& state, const std::string& reason) {
    if (!std::exchange(state.refusal_logged, true))
        std::fprintf(stderr, "tavrelin: %s; later ones on this connection are dropped silently\n",
                     reason.c_str());
}

// Handles one line, except a notification for the sink, which it returns; sets `close_reason` when the line
// ends the connection.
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
        note_dropped(state, refused->reason);
    }
    return std::nullopt;
}

// A notification waits for room in the delivery window first, which is what stops the reading when the
// page falls behind. False when the window closed meanwhile: the runtime is shutting down.
bool hand_on(RpcNotification notification, std::size_t line_bytes, ReaderState& state) {
    if (!state.window->fits(line_bytes)) {
        note_dropped(state, "dropped a notification from the sidecar of " + std::to_string(line_bytes) +
                                " bytes, more than the " + std::to_string(kEventBytesInFlight >> 20) +
                                " MiB that may be on the way to the page");
        return true;
    }
    // The wait for room may be long: lines queued so far must not wait with it.
    state.uncork();
    auto ticket = state.window->acquire(line_bytes);
    if (!ticket)
        return false;
    (*state.sink)(std::move(notification.event), std::move(*ticket));
    return true;
}

// Handles one line, waiting for the delivery window when it is a notification.
bool handle_line(LineSplitter::Status status, const std::string& line, ReaderState& state) {
    auto notification = take_line(status, line, state);
    return !notification || hand_on(std::move(*notification), line.size(), state);
}

// The reader of one connection: runs until end of stream, a read error or bytes that are not UTF-8, then
// fails every waiter with "sidecar connection closed" (or the text of what ended it). When the runtime
// shuts down it just stops: no task is resumed any more.
void read_connection(int fd, ReaderState& state, const std::atomic<bool>& stopping) {
    LineSplitter splitter;
    auto buffer = std::make_unique<char[]>(kReadBufferBytes);
    std::string line;
    bool open = fd >= 0;
    try {
        while (open) {
            ssize_t size = ::recv(fd, buffer.get(), kReadBufferBytes, 0);
            if (size < 0 && errno == EINTR)
                continue;
            if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                wait_ready(fd, POLLIN);
                continue;
            }
            if (stopping)
                return;
            const bool ended = size <= 0;
            if (size > 0)
                splitter.feed(buffer.get(), static_cast<std::size_t>(size));
            state.cork();
            for (;;) {
                auto status = splitter.next_line(line);
                if (status == LineSplitter::Status::NeedMore)
                    break;
                if (!handle_line(status, line, state))
                    return;
                if (state.close_reason)
                    break;
            }
            if (size == 0 && !state.close_reason) {
                // Text after the last line feed still counts when the runtime closes the pipe.
                if (auto status = splitter.take_last_line(line); status != LineSplitter::Status::NeedMore)
                    if (!handle_line(status, line, state))
                        return;
            }
            state.uncork();
            open = !ended && !state.close_reason;
        }
    } catch (const std::exception&) {
        // Out of memory or a throwing sink: the connection ends as at a read error, and nobody is left
        // waiting.
    }
    state.uncork();
    // Ended by the host: the runtime learns at once that nobody reads or writes this connection any more.
    if (state.close_reason)
        ::shutdown(fd, SHUT_RDWR);
    RpcError closed{false, state.close_reason.value_or(std::string(kConnectionClosed))};

    std::unordered_map<std::string, OneShotSender<RpcOutcome>> orphans;
    {
        std::lock_guard lock(state.pending->mutex);
        state.pending->closed = true;
        orphans.swap(state.pending->waiters);
    }
    for (auto& [id, waiter] : orphans)
        waiter.send_here(closed);
}

// Sends the rest of `batch` from `written` on; without `wait`, only what the socket takes at once. Returns
// 0, or the error that stopped it (EAGAIN: the socket is full and `wait` is off).
int send_batch(int fd, const std::string& batch, std::size_t& written, bool wait) {
    const int flags = MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT);
    while (written < batch.size()) {
        ssize_t sent = ::send(fd, batch.data() + written, batch.size() - written, flags);
        if (sent >= 0) {
            written += static_cast<std::size_t>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        if (!wait)
            return EAGAIN;
        wait_ready(fd, POLLOUT);
    }
    return 0;
}

} // namespace

RpcClient::Writer::~Writer() {
    if (fd >= 0)
        ::close(fd);
}

RpcClient RpcClient::create(Socket socket, EventSink sink) {
    asio::execution_context& context = asio::query(socket.get_executor(), asio::execution::context);
    auto& threads = asio::use_service<shell::RuntimeThreads>(context);
    // The descriptor leaves the reactor, whose registration would wake a worker at every reply, and is
    // made blocking for the reader; writes that must not wait say so themselves.
    asio::error_code ignored;
    int fd = socket.is_open() ? socket.release(ignored) : -1;
    if (int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1; flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The reader gets its own descriptor of the connection, so that the write side may be released first;
    // the connection closes once both are.
    auto read_fd = std::make_shared<OwnedFd>(fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1);
    RpcClient client(std::make_shared<Writer>(fd, &threads), std::make_shared<PendingTable>());
    auto state = std::make_shared<ReaderState>();
    state->pending = client.m_pending;
    state->sink = std::move(sink);
    state->client = client.weak();
    bool started = threads.start(
        "tavrelin-rpc-rd",
        [read_fd, state](const std::atomic<bool>& stopping) {
            read_connection(read_fd->fd, *state, stopping);
        },
        [read_fd, window = state->window] {
            ::shutdown(read_fd->fd, SHUT_RDWR);
            window->close();
        });
    if (!started) {
        std::lock_guard lock(client.m_pending->mutex);
        client.m_pending->closed = true;
    }
    return client;
}

void RpcClient::shutdown() const {
    // Only the descriptor is used here, so this is safe beside a write in progress on another thread.
    ::shutdown(m_writer->fd, SHUT_RDWR);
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
    // An idle write side is written from here; otherwise the writer under way takes the line along.
    if (flush) {
        if (auto rest = write_queued())
            start_flusher(std::move(*rest));
    }

    // A failed write reaches us through the waiter too, as does the end of the connection.
    auto outcome = co_await receiver.receive();
    if (!outcome)
        co_return connection_closed();
    co_return std::move(*outcome);
}

std::optional<RpcClient::Unwritten> RpcClient::take_outbox() const {
    Unwritten next;
    std::lock_guard lock(m_writer->mutex);
    if (m_writer->outbox.empty()) {
        m_writer->flushing = false;
        return std::nullopt;
    }
    next.batch.swap(m_writer->outbox);
    next.ids.swap(m_writer->outbox_ids);
    return next;
}

std::optional<RpcClient::Unwritten> RpcClient::write_queued() const {
    // Lines queued while a write is under way go out together in the next one.
    while (auto next = take_outbox()) {
        // Most batches fit the socket buffer at once: only a remainder is left to wait for.
        int error = send_batch(m_writer->fd, next->batch, next->written, false);
        if (error == EAGAIN)
            return next;
        // A socket has no buffer of ours to flush: once the write returns, the lines are with the kernel.
        if (error)
            fail_unwritten(next->ids, "write: " + platform::os_error_text(error));
    }
    return std::nullopt;
}

void RpcClient::start_flusher(Unwritten rest) const {
    auto job = std::make_shared<Unwritten>(std::move(rest));
    std::weak_ptr<Writer> writer = m_writer;
    bool started = m_writer->threads->start(
        "tavrelin-rpc-wr",
        [self = *this, job](const std::atomic<bool>&) { self.finish_flush(std::move(*job)); },
        [writer] {
            if (auto alive = writer.lock())
                ::shutdown(alive->fd, SHUT_RDWR);
        });
    if (started)
        return;
    // The runtime is shutting down: nothing more goes out.
    fail_unwritten(job->ids, std::string(kConnectionClosed));
    while (auto queued = take_outbox())
        fail_unwritten(queued->ids, std::string(kConnectionClosed));
}

void RpcClient::finish_flush(Unwritten rest) const {
    for (std::optional<Unwritten> next = std::move(rest); next; next = take_outbox()) {
        if (int error = send_batch(m_writer->fd, next->batch, next->written, true))
            fail_unwritten(next->ids, "write: " + platform::os_error_text(error));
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
        start_flusher(std::move(*rest));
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

} // namespace rpc
