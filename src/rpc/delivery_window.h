#pragma once

// Back-pressure between a connection's reader and the page: at most `capacity` notifications are handed on
// and not yet taken by the page. When the page falls behind, the reader waits here instead of reading on,
// so a flood from the runtime stops in the socket (its writes block) rather than in the host's memory, and
// nothing is dropped. One thread (the reader) waits at a time; tickets may be released on any thread.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

namespace rpc {

// Held while one notification is on its way to the page; the last copy released frees its place.
using DeliveryTicket = std::shared_ptr<void>;

// Enough that the reader fills the next batches while the page runs one (the page takes everything that
// waits at each turn of its loop as one script, and lets go of it once it has run it): at 1,024 the reader
// still waited for the page on every round trip of a flood. Few enough to stay small in memory: a few MB
// for runtime notifications of the usual size.
inline constexpr std::size_t kEventsInFlight = 4096;

class DeliveryWindow : public std::enable_shared_from_this<DeliveryWindow> {
public:
    static std::shared_ptr<DeliveryWindow> create(std::size_t capacity = kEventsInFlight);

    // A ticket for one more notification, once fewer than `capacity` are out; blocks the calling thread
    // until then. Nothing once the window is closed.
    std::optional<DeliveryTicket> acquire();
    // Wakes a waiting acquire() for good: the reader is ending.
    void close();
    std::size_t in_flight() const;

private:
    explicit DeliveryWindow(std::size_t capacity) : m_capacity(capacity) {}
    void release();

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::size_t m_out = 0; // under m_mutex
    bool m_closed = false; // under m_mutex
};

} // namespace rpc
