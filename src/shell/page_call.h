#pragma once

// One call from a page and the one answer it gets. A Responder answers exactly once, from any thread;
// a call dropped without an answer is rejected, so no promise on the page is left hanging.

#include "base/json.h"
#include "base/json_value.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace shell {

class Responder {
public:
    // `deliver(ok, value)` runs once, on whichever thread answers.
    using Deliver = std::function<void(bool ok, JsonValue value)>;

    explicit Responder(Deliver deliver) : m_state(std::make_shared<State>(std::move(deliver))) {}

    void resolve(Json value) const { m_state->answer(true, std::move(value)); }
    // A value that may be the runtime's own text, handed on as it came.
    void resolve(JsonValue value) const { m_state->answer(true, std::move(value)); }
    void reject(Json value) const { m_state->answer(false, std::move(value)); }
    void reject(const std::string& message) const { m_state->answer(false, Json(message)); }
    void reject(const char* message) const { m_state->answer(false, Json(std::string(message))); }
    bool answered() const { return m_state->done.load(); }

private:
    struct State {
        explicit State(Deliver d) : deliver(std::move(d)) {}
        ~State() {
            if (!done.load())
                answer(false, Json("the host dropped this call without an answer"));
        }
        void answer(bool ok, JsonValue value) {
            if (done.exchange(true))
                return;
            if (deliver)
                deliver(ok, std::move(value));
        }
        Deliver deliver;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<State> m_state;
};

struct PageCall {
    std::string command;
    Json args = Json::object();
    std::string window_label;
    Responder responder;
    // The calling document of that window (see BridgeRequest::document).
    std::string document;
};

} // namespace shell
