#pragma once

// A blocking HTTPS GET over libcurl with the system's certificate store, for the updater. Runs on whichever
// thread calls it; each call is independent.

#include "base/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HttpGetOptions {
    // Plain HTTP is refused unless a test allows it where it builds the updater.
    bool allow_plain_http = false;
    std::size_t max_bytes = 64u * 1024 * 1024;
    long connect_timeout_seconds = 30;
    // A transfer slower than one byte a second for this long is abandoned rather than left hanging.
    long stall_timeout_seconds = 60;
    std::vector<std::string> headers;
    // Called once the response headers are in, with the announced length when there is one.
    std::function<void(std::optional<std::uint64_t> content_length)> on_start;
    // Called for every received chunk; returning false aborts the transfer.
    std::function<bool(const char* data, std::size_t size)> on_chunk;
    // Polled about once a second, also while connecting or while no data arrives; returning false aborts
    // the transfer, so a stalled server cannot hold up whoever waits for it.
    std::function<bool()> keep_going;
};

// The body of a successful (2xx) answer, or the reason it failed.
shell::Result<std::string> http_get(const std::string& url, const HttpGetOptions& options);

// The same, handing the body on to `write` as it arrives instead of keeping it: a `write` that fails ends
// the transfer with its error. An answer that announces more than `max_bytes` is refused before its body.
shell::Result<void> http_get_to(const std::string& url, const HttpGetOptions& options,
                                const std::function<shell::Result<void>(const char*, std::size_t)>& write);

} // namespace platform
