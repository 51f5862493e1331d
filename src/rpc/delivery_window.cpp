#include "rpc/delivery_window.h"

namespace rpc {

std::shared_ptr<DeliveryWindow> DeliveryWindow::create(std::size_t capacity) {
    return std::shared_ptr<DeliveryWindow>(new DeliveryWindow(capacity == 0 ? 1 : capacity));
}

asio::awaitable<DeliveryTicket> DeliveryWindow::acquire() {
    for (;;) {
        std::optional<OneShotReceiver<bool>> room;
        {
            std::lock_guard lock(m_mutex);
            if (m_out < m_capacity) {
                ++m_out;
                break;
            }
            auto [sender, receiver] = make_one_shot<bool>();
            m_waiter.emplace(std::move(sender));
            room.emplace(std::move(receiver));
        }
        co_await room->receive();
    }
    auto self = shared_from_this();
    void* place = self.get();
    co_return DeliveryTicket(place, [self = std::move(self)](void*) { self->release(); });
}

std::size_t DeliveryWindow::in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_out;
}

void DeliveryWindow::release() {
    std::optional<OneShotSender<bool>> waiter;
    {
        std::lock_guard lock(m_mutex);
        --m_out;
        waiter.swap(m_waiter);
    }
    if (waiter)
        waiter->send(true);
}

} // namespace rpc
