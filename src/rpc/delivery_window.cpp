/*
 * Counts notifications and their bytes under one mutex: acquire blocks until there is room and
 * returns a ticket, whose last copy gives the room back through release.
 */
#include "rpc/delivery_window.h"

namespace rpc {

std::shared_ptr<DeliveryWindow> DeliveryWindow::create(std::size_t capacity, std::size_t byte_budget) {
    // A capacity of 0 would keep acquire waiting until close, so it becomes 1.
    return std::shared_ptr<DeliveryWindow>(new DeliveryWindow(capacity == 0 ? 1 : capacity, byte_budget));
}

std::optional<DeliveryTicket> DeliveryWindow::acquire(std::size_t bytes) {
    {
        std::unique_lock lock(m_mutex);
        // One that does not fit at all still goes alone, rather than waiting for ever.
        m_room.wait(lock, [&] {
            // With a budget of 100 and 60 bytes out, 50 more wait (110 > 100); with nothing out,
            // even 150 pass.
            return m_closed || (m_out < m_capacity && (m_bytes + bytes <= m_byte_budget || m_out == 0));
        });
        if (m_closed)
            return std::nullopt;
        ++m_out;
        m_bytes += bytes;
    }
    auto self = shared_from_this();
    void* place = self.get();
    // The deleter frees no memory, only the place; its captured self keeps the window alive until
    // then.
    return DeliveryTicket(place, [self = std::move(self), bytes](void*) { self->release(bytes); });
}

void DeliveryWindow::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_room.notify_all();
}

std::size_t DeliveryWindow::in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_out;
}

std::size_t DeliveryWindow::bytes_in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void DeliveryWindow::release(std::size_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        --m_out;
        m_bytes -= bytes;
    }
    m_room.notify_one();
}

} // namespace rpc
