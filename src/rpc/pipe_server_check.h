#pragma once

// Which process serves a freshly connected runtime socket, checked before any byte is written to it (above
// all the transport token). Blocking but brief; called from the connect task.

#include "base/result.h"

#include <cstdint>
#include <variant>

namespace rpc {

// The server must be exactly the runtime the host launched.
struct ExpectPid {
    std::uint32_t pid = 0;
};
// The server must run as our own user; for a runtime started outside the app.
struct SameUser {};

using PipeServerCheck = std::variant<ExpectPid, SameUser>;

// Success, or a refusal whose text begins "refusing to authenticate: ".
shell::Result<void> verify_pipe_server(int socket_fd, const PipeServerCheck& check);

} // namespace rpc
