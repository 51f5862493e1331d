// The reader's side of the runtime socket: split a byte stream into lines and interpret each one.
#include "../tests/rpc/described_line.h"
#include "rpc/line_protocol.h"
#include "base/json_text.h"
#include "shell/page_bridge.h"

#include <cstddef>
#include <cstdint>

namespace {

// A value handed on as its text must read in the page's script as its tree: one line, no separator that
// older engines end a line at, and the same value.
void check_literal(const rpc::ReceivedLine& received) {
    const shell::JsonValue* value = nullptr;
    if (auto* n = std::get_if<rpc::RpcNotification>(&received))
        value = &n->event;
    if (auto* r = std::get_if<rpc::RpcResponse>(&received))
        value = std::get_if<shell::JsonValue>(&r->outcome);
    if (!value || !value->text())
        return;
    std::string literal = shell::to_script_literal(*value);
    for (std::string_view bad : {"\n", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        if (literal.find(bad) != std::string::npos)
            __builtin_trap();
    if (shell::parse_json(literal) != value->json())
        __builtin_trap();
}

// Routing by the envelope must read every line as parsing the whole line does.
void interpret(const std::string& line) {
    using testing_support::describe;
    auto received = rpc::interpret_line(line);
    if (describe(received) != describe(rpc::interpret_line_as_tree(line)))
        __builtin_trap();
    check_literal(received);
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
