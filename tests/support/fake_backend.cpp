/*
 * Implements a backend without a display: posted tasks go through a locked queue to the thread
 * that calls run(), and windows only write down what they are asked to do. Each created window has
 * a record that both the window and the shared log hold, so a test can still read it after the
 * window is gone. The log's one mutex guards the writes to all records.
 */
#include "support/fake_backend.h"

namespace testing_support {

void FakeEventLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void FakeEventLoop::run() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_quit || !m_tasks.empty(); });
            // Quit wins over waiting tasks: those still queued are not run, and since m_quit is
            // not reset, a later run() returns at once.
            if (m_quit)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs without the lock, so a task may itself call post() or quit().
        task();
    }
}

void FakeEventLoop::quit() {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_wake.notify_one();
}

namespace {

class FakeWindow final : public shell::WebWindow {
public:
    FakeWindow(std::shared_ptr<FakeBackendLog> log, std::shared_ptr<FakeWindowRecord> record)
        : m_log(std::move(log)), m_record(std::move(record)) {}
    ~FakeWindow() override {
        std::lock_guard lock(m_log->mutex);
        m_record->alive = false;
    }
    const std::string& label() const override { return m_record->label; }
    void evaluate_script(const std::string& script, std::function<void()> done) override {
        {
            std::lock_guard lock(m_log->mutex);
            m_record->scripts.push_back(script);
            // Either the log takes done and the test runs it later, or it runs below once the lock
            // has ended, so that it can call back into the window without a deadlock.
            if (done && m_log->defer_done) {
                m_log->deferred_done.push_back(std::move(done));
                return;
            }
        }
        if (done)
            done();
    }
    void set_zoom(double factor) override {
        std::lock_guard lock(m_log->mutex);
        m_record->zoom = factor;
    }
    void present() override {
        std::lock_guard lock(m_log->mutex);
        m_log->events.push_back("present:" + m_record->label);
    }

private:
    std::shared_ptr<FakeBackendLog> m_log;
    std::shared_ptr<FakeWindowRecord> m_record;
};

class FakeBackend final : public shell::Backend {
public:
    explicit FakeBackend(std::shared_ptr<FakeBackendLog> log) : m_log(std::move(log)) {}
    shell::Result<std::unique_ptr<shell::EventLoop>> create_event_loop() override {
        return std::unique_ptr<shell::EventLoop>(std::make_unique<FakeEventLoop>());
    }
    shell::Result<std::unique_ptr<shell::WebWindow>> create_window(shell::WindowSetup setup) override {
        std::lock_guard lock(m_log->mutex);
        // A failed creation leaves neither a record nor an event.
        if (m_log->fail_window)
            return shell::make_error("no display");
        auto record = std::make_shared<FakeWindowRecord>();
        record->label = setup.definition.label;
        record->definition = setup.definition;
        // Kept in the record so that a test can act as the page.
        record->callbacks = std::move(setup.callbacks);
        m_log->windows.push_back(record);
        m_log->events.push_back("window:" + record->label);
        return std::unique_ptr<shell::WebWindow>(std::make_unique<FakeWindow>(m_log, record));
    }

private:
    std::shared_ptr<FakeBackendLog> m_log;
};

} // namespace

std::unique_ptr<shell::Backend> make_fake_backend(std::shared_ptr<FakeBackendLog> log) {
    return std::make_unique<FakeBackend>(std::move(log));
}

shell::PageMessage page_message(const std::string& label, const std::string& body, const std::string& origin,
                                bool main_frame) {
    return shell::PageMessage{label, origin, main_frame, body};
}

} // namespace testing_support
