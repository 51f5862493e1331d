// The reader's side of the runtime socket: split a byte stream into lines and interpret each one.
#include "../tests/rpc/described_line.h"
#include "rpc/line_protocol.h"

#include <cstddef>
#include <cstdint>

namespace {

// Routing by the envelope must read every line as parsing the whole line does.
void interpret(const std::string& line) {
    using testing_support::describe;
    if (describe(rpc::interpret_line(line)) != describe(rpc::interpret_line_as_tree(line)))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpc::LineSplitter splitter(1 << 16);
    std::string line;
    // Fed in two pieces, so that a line split across reads is exercised too.
    std::size_t half = size / 2;
    for (auto [from, count] : {std::pair{std::size_t{0}, half}, std::pair{half, size - half}}) {
        splitter.feed(reinterpret_cast<const char*>(data) + from, count);
        for (auto s = splitter.next_line(line); s != rpc::LineSplitter::Status::NeedMore;
             s = splitter.next_line(line)) {
            if (s != rpc::LineSplitter::Status::Line)
                return 0;
            interpret(line);
        }
    }
    if (splitter.take_last_line(line) == rpc::LineSplitter::Status::Line)
        interpret(line);
    return 0;
}
