#pragma once

// Back-pressure between a connection's reader and the page: at most `capacity` notifications, and at most
// `byte_budget` bytes of them, are handed on and not yet taken by the page. When the page falls behind, the reader waits here instead of reading on,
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
// The count alone let a runtime fill the web process with thousands of huge notifications (8 MiB ones took
// it past 3 GB): the bytes on their way are bounded too. A notification larger than the whole budget could
// never be let through, and none the page uses comes near it: it is dropped.
inline constexpr std::size_t kEventBytesInFlight = 16u << 20;

class DeliveryWindow : public std::enable_shared_from_this<DeliveryWindow> {
public:
    static std::shared_ptr<DeliveryWindow> create(std::size_t capacity = kEventsInFlight,
                                                  std::size_t byte_budget = kEventBytesInFlight);

    // Whether a notification of `bytes` can ever pass.
    bool fits(std::size_t bytes) const { return bytes <= m_byte_budget; }
    // A ticket for one more notification of `bytes` (which must fit), once fewer than `capacity` are out
    // and its bytes fit beside theirs; blocks the calling thread until then. Nothing once the window is
    // closed.
    std::optional<DeliveryTicket> acquire(std::size_t bytes = 0);
    // Wakes a waiting acquire() for good: the reader is ending.
    void close();
    std::size_t in_flight() const;
    std::size_t bytes_in_flight() const;

private:
    DeliveryWindow(std::size_t capacity, std::size_t byte_budget)
        : m_capacity(capacity), m_byte_budget(byte_budget) {}
    void release(std::size_t bytes);

    const std::size_t m_capacity;
    const std::size_t m_byte_budget;
    mutable std::mutex m_mutex;
    std::condition_variable m_room;
    std::size_t m_out = 0;   // under m_mutex
    std::size_t m_bytes = 0; // under m_mutex
    bool m_closed = false; // under m_mutex
};

} // namespace rpc
