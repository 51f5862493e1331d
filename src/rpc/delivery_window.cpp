#include "rpc/delivery_window.h"

namespace rpc {

std::shared_ptr<DeliveryWindow> DeliveryWindow::create(std::size_t capacity) {
    return std::shared_ptr<DeliveryWindow>(new DeliveryWindow(capacity == 0 ? 1 : capacity));
}

std::optional<DeliveryTicket> DeliveryWindow::acquire() {
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_closed || m_out < m_capacity; });
        if (m_closed)
            return std::nullopt;
        ++m_out;
    }
    auto self = shared_from_this();
    void* place = self.get();
    return DeliveryTicket(place, [self = std::move(self)](void*) { self->release(); });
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

void DeliveryWindow::release() {
    {
        std::lock_guard lock(m_mutex);
        --m_out;
    }
    m_room.notify_one();
}

} // namespace rpc
