#pragma once

// A private message bus with a stand-in for systemd-logind on it: its Inhibit hands out one end of a pipe,
// as logind hands out its inhibitor descriptor, and counts the holds taken and still open. A host pointed
// at it (DBUS_SYSTEM_BUS_ADDRESS) can keep the system "awake" where no logind runs.

#include "support/process_harness.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

class FakeLogind {
public:
    FakeLogind();
    ~FakeLogind();
    FakeLogind(const FakeLogind&) = delete;
    FakeLogind& operator=(const FakeLogind&) = delete;

    // False when the bus or the name could not be had.
    bool ok() const { return m_ready; }
    // What a client puts into DBUS_SYSTEM_BUS_ADDRESS.
    const std::string& address() const { return m_address; }
    int inhibits_taken() const { return m_taken.load(); }
    // Holds whose descriptor some process still has open.
    int holds_open();

private:
    struct Impl;
    TempDir m_dir;
    std::string m_address;
    std::unique_ptr<Process> m_bus;
    std::unique_ptr<Impl> m_impl;
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::atomic<int> m_taken{0};
};

} // namespace testing_support
