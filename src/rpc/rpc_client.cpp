#include "rpc/rpc_client.h"

#include "platform/os_error.h"
#include "rpc/uuid.h"

#include <array>
#include <asio/experimental/as_tuple.hpp>
#include <fcntl.h>
#include <unistd.h>

namespace rpc {
namespace {

constexpr auto kNoThrow = asio::experimental::as_tuple(asio::use_awaitable);
constexpr std::size_t kReadBufferBytes = 8192;

RpcError connection_closed() {
    return RpcError{false, std::string(kConnectionClosed)};
}

asio::awaitable<void> deliver(PendingTable& pending, RpcResponse response) {
    OneShotSender<RpcOutcome> waiter;
    {
        auto guard = co_await pending.lock.lock();
        auto found = pending.waiters.find(response.id);
        // A second reply for an id, or one for a request nobody waits for, is dropped.
        if (found == pending.waiters.end())
            co_return;
        waiter = std::move(found->second);
        pending.waiters.erase(found);
    }
    waiter.send(std::move(response.outcome));
}

// Returns false when the line ends the connection.
asio::awaitable<bool> handle_line(LineSplitter::Status status, const std::string& line, PendingTable& pending,
                                  const EventSink& sink) {
    if (status == LineSplitter::Status::Broken)
        co_return false;
    auto received = interpret_line(line);
    if (auto* notification = std::get_if<RpcNotification>(&received)) {
        if (sink && *sink)
            (*sink)(std::move(notification->event));
    } else if (auto* response = std::get_if<RpcResponse>(&received)) {
        co_await deliver(pending, std::move(*response));
    }
    co_return true;
}

} // namespace

RpcClient RpcClient::create(Socket socket, EventSink sink) {
    auto executor = socket.get_executor();
    // The reader gets its own descriptor of the connection, so the write side and the read side are
    // separate objects used by separate tasks; the connection closes once both are released.
    Socket read_side(executor);
    int read_fd = ::fcntl(socket.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (read_fd >= 0) {
        asio::error_code ignored;
        read_side.assign(asio::local::stream_protocol(), read_fd, ignored);
    }
    auto pending = std::make_shared<PendingTable>();
    asio::co_spawn(executor, rpc_reader_task(std::move(read_side), pending, std::move(sink)), asio::detached);
    return RpcClient(std::make_shared<Writer>(std::move(socket)), std::move(pending));
}

asio::awaitable<RpcOutcome> RpcClient::request(std::string_view method, const shell::Json& params) const {
    std::string id = random_uuid_v4();
    std::string line = encode_request_line(id, method, params);
    auto [sender, receiver] = make_one_shot<RpcOutcome>();

    // The waiter is in the table before the line goes out, so its reply can never arrive first.
    {
        auto guard = co_await m_pending->lock.lock();
        if (m_pending->closed)
            co_return connection_closed();
        m_pending->waiters.emplace(id, std::move(sender));
    }

    asio::error_code write_error;
    {
        auto guard = co_await m_writer->lock.lock();
        auto [ec, written] = co_await asio::async_write(m_writer->socket, asio::buffer(line), kNoThrow);
        write_error = ec;
    }
    // A socket has no buffer of ours to flush: once the write returns, the line is with the kernel.
    if (write_error) {
        {
            auto guard = co_await m_pending->lock.lock();
            m_pending->waiters.erase(id);
        }
        co_return RpcError{false, "write: " + platform::os_error_text(write_error.value())};
    }

    auto outcome = co_await receiver.receive();
    if (!outcome)
        co_return connection_closed();
    co_return std::move(*outcome);
}

asio::awaitable<void> rpc_reader_task(Socket read_side, std::shared_ptr<PendingTable> pending,
                                      EventSink sink) {
    LineSplitter splitter;
    std::array<char, kReadBufferBytes> buffer;
    std::string line;
    bool open = read_side.is_open();
    while (open) {
        auto [ec, size] = co_await read_side.async_read_some(asio::buffer(buffer), kNoThrow);
        splitter.feed(buffer.data(), size);
        for (;;) {
            auto status = splitter.next_line(line);
            if (status == LineSplitter::Status::NeedMore)
                break;
            if (!co_await handle_line(status, line, *pending, sink)) {
                ec = asio::error::connection_aborted;
                break;
            }
        }
        if (ec == asio::error::eof) {
            // Text after the last line feed still counts when the runtime closes the pipe.
            if (auto status = splitter.take_last_line(line); status != LineSplitter::Status::NeedMore)
                co_await handle_line(status, line, *pending, sink);
        }
        open = !ec;
    }

    std::unordered_map<std::string, OneShotSender<RpcOutcome>> orphans;
    {
        auto guard = co_await pending->lock.lock();
        pending->closed = true;
        orphans.swap(pending->waiters);
    }
    for (auto& [id, waiter] : orphans)
        waiter.send(connection_closed());
}

} // namespace rpc
