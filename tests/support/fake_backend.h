#pragma once

// A backend double: an event loop that runs on the calling thread and windows that record what the host
// sends to the page, so the framework runs without a display.

#include "shell/backend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class FakeEventLoop final : public shell::EventLoop {
public:
    void post(std::function<void()> task) override;
    void run() override;
    void quit() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;
};

struct FakeWindowRecord {
    std::string label;
    shell::WindowDefinition definition;
    shell::WindowCallbacks callbacks;
    std::vector<std::string> scripts; // evaluated scripts, in order
    double zoom = 1.0;
    bool alive = true;
};

// Shared between the test and the backend; lives as long as either holds it.
struct FakeBackendLog {
    std::mutex mutex;
    std::vector<std::shared_ptr<FakeWindowRecord>> windows;
    std::vector<std::string> events; // "window:main", "present:main", ...
    bool fail_window = false;
    // When set, a script's `done` waits here (in order) instead of running at once, as for a page that
    // falls behind; the test runs them on the UI thread.
    bool defer_done = false;
    std::vector<std::function<void()>> deferred_done;
};

std::unique_ptr<shell::Backend> make_fake_backend(std::shared_ptr<FakeBackendLog> log);

// Posts a bridge message as the page `label` would, from our own origin unless told otherwise.
shell::PageMessage page_message(const std::string& label, const std::string& body,
                                const std::string& origin = "app://localhost", bool main_frame = true);

} // namespace testing_support
