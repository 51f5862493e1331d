#pragma once

// Drives an App on the fake backend from a second thread, as a page would: sends bridge calls to window
// "main" and waits (bounded) for their replies and for the events the page subscribed to.

#include "shell/app.h"
#include "support/fake_backend.h"
#include "support/process_harness.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

// The rest of the statement that starts before `from`: the host puts one statement on each line.
inline std::string statement_rest(const std::string& script, std::size_t from) {
    auto end = script.find('\n', from);
    return script.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct PageReply {
    bool answered = false;
    bool ok = false;
    shell::Json value;
};

class PageDriver {
public:
    PageDriver(shell::App& app, std::shared_ptr<FakeBackendLog> log) : m_app(app), m_log(std::move(log)) {}

    PageReply call(const std::string& command, shell::Json args,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::uint64_t id = m_next_id++;
        std::string body = shell::Json{{"id", id}, {"cmd", command}, {"args", std::move(args)}}.dump();
        auto window = m_log->windows.at(0);
        m_app.post_to_ui([window, body] { window->callbacks.on_page_message(page_message("main", body)); });
        std::string prefix = "reply(\"\"," + std::to_string(id) + ",";
        PageReply reply;
        wait_until(
            [&] {
                std::lock_guard lock(m_log->mutex);
                for (const auto& s : window->scripts) {
                    auto at = s.find(prefix);
                    if (at == std::string::npos)
                        continue;
                    std::string rest = statement_rest(s, at + prefix.size());
                    reply.answered = true;
                    reply.ok = rest.rfind("true,", 0) == 0;
                    rest = rest.substr(rest.find(',') + 1);
                    reply.value = shell::Json::parse(rest.substr(0, rest.rfind(");")), nullptr, false);
                    return true;
                }
                return false;
            },
            timeout);
        return reply;
    }

    // The payloads delivered so far to the page for `event`, in order; one script may carry several.
    std::vector<shell::Json> events(const std::string& event) {
        std::vector<shell::Json> out;
        std::string marker = "dispatch(\"\"," + shell::Json(event).dump() + ",";
        std::lock_guard lock(m_log->mutex);
        for (const auto& s : m_log->windows.at(0)->scripts)
            for (auto at = s.find(marker); at != std::string::npos; at = s.find(marker, at + marker.size())) {
                std::string rest = statement_rest(s, at + marker.size());
                // Events in a row share one statement, their payloads in one array.
                auto payloads = shell::Json::parse(rest.substr(0, rest.rfind("]);") + 1), nullptr, false);
                if (payloads.is_array())
                    for (auto& payload : payloads)
                        out.push_back(std::move(payload));
            }
        return out;
    }

private:
    shell::App& m_app;
    std::shared_ptr<FakeBackendLog> m_log;
    std::uint64_t m_next_id = 1;
};

// Builds and runs `app` on this thread while `scenario` runs on another; the app exits when it returns.
inline void run_scenario(shell::App& app, std::shared_ptr<FakeBackendLog> log,
                         const std::function<void(PageDriver&)>& scenario) {
    std::thread driver;
    app.run([&](shell::App& a, const shell::RunEvent& event) {
        if (event.kind != shell::RunEventKind::Ready)
            return;
        driver = std::thread([&a, log, &scenario] {
            PageDriver page(a, log);
            scenario(page);
            a.request_exit(0);
        });
    });
    driver.join();
}

} // namespace testing_support
