// A page message is read by a scan of the one shape the core script writes, and by the whole-tree reading
// for anything else: both must read every message alike, or a forged one could mean one thing to a check
// and another to the command.

#include "described_request.h"
#include "base/json_text.h"
#include "shell/page_bridge.h"

#include <gtest/gtest.h>

namespace {

using testing_support::describe;

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string message(const std::string& args) {
    return R"({"id":7,"doc":"1a-2b-3c-4d","cmd":"sidecar_rpc","args":)" + args + R"(,"token":"0f1e2d3c"})";
}

struct Case {
    std::string body;
    bool scanned; // read by the scan, not left to the tree
};

TEST(BridgeRequest, EveryMessageReadsAsItsTree) {
    const std::vector<Case> cases = {
        // What the core script writes, with arguments of every shape.
        {message("{}"), true},
        {message(R"({"method":"chat.send","params":{"text":"héllo \"x\" 😀","n":[1,-2.5e3,null]}})"), true},
        {message(R"({"token":"inner","x":",\"token\":\"y\""})"), true},
        {message(R"({"a":1,"a":2})"), true},
        {message(R"(["not","an","object"])"), true},
        {message(R"({"s":"\ud83d lone"})"), true},
        {message("[" + nested(254) + "]"), true}, // 256 levels with the envelope's own
        {R"({"id":0,"doc":"","cmd":"","args":{},"token":""})", true},
        {R"({"id":18446744073709551615,"doc":"d","cmd":"c","args":{},"token":"t"})", true},
        // Too deep, by one level.
        {message("[[" + nested(254) + "]]"), false},
        // Other shapes go to the tree, whatever they mean there.
        {R"({"id":18446744073709551616,"doc":"d","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":01,"doc":"d","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":-1,"doc":"d","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":1.0,"doc":"d","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":1,"doc":"d\"","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c\u0041","args":{},"token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{},"token":"t\\"})", false},
        {R"({"id":1, "doc":"d","cmd":"c","args":{},"token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{},"token":"t"} )", false},
        {R"({"id":1,"cmd":"c","doc":"d","args":{},"token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{},"cmd":"other","token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{"k":1,"token":"t"}})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":,"token":"t"})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{},"token":"t","id":2})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{}})", false},
        {R"({"id":1,"doc":"d","cmd":"c","args":{},"token":"t")", false},
        {"{\"id\":1,\"doc\":\"d\xC3\",\"cmd\":\"c\",\"args\":{},\"token\":\"t\"}", false},
        // What the parser reads apart from a message: a byte-order mark and a NUL byte end its text.
        {message("\xEF\xBB\xBF{}"), false},
        {message(std::string("{}\0\0", 4)), false},
        {message(std::string("{\"a\":\"\0\"}", 9)), false},
        {R"({"id":3,"cmd":"logs_list","args":{},"token":"t0k3n"})", false},
        {"", false},
        {"[]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 200));
        auto tree = shell::parse_bridge_request_as_tree(c.body);
        EXPECT_EQ(describe(shell::parse_bridge_request(c.body)), describe(tree));
        EXPECT_EQ(shell::scan_bridge_request(c.body).has_value(), c.scanned);
    }
}

TEST(BridgeRequest, ScannedMessageKeepsItsArgumentsInOrder) {
    auto request = shell::scan_bridge_request(message(R"({"method":"m","params":{"z":1,"a":2}})"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, 7u);
    EXPECT_EQ(request->document, "1a-2b-3c-4d");
    EXPECT_EQ(request->command, "sidecar_rpc");
    EXPECT_EQ(request->token, "0f1e2d3c");
    EXPECT_EQ(request->args.dump(), R"({"method":"m","params":{"z":1,"a":2}})");
}

} // namespace
