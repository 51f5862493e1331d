/*
 * Checks the text layer of the sidecar protocol without a socket: bytes are cut into lines, lines
 * are read as replies, notifications or neither, and requests are written as lines. The splitter
 * is fed first and then asked for lines until it needs more, with one last call for text that no
 * line feed ended. Interpreted lines are turned into short strings, so that tables of cases can be
 * compared with plain equality. A second, tree-based reader serves as the reference for the one
 * that routes by the envelope.
 */
#include "described_line.h"
#include "rpc/envelope.h"
#include "rpc/line_protocol.h"

#include <gtest/gtest.h>

using rpc::LineSplitter;
using shell::Json;
using testing_support::describe;

namespace {

// Collects the lines of a whole stream, including a last one without a line feed. On a broken
// stream it returns what came before the fault and sets the flag if one was passed; the flag is
// never cleared here, so callers reset it themselves.
std::vector<std::string> split_all(const std::string& stream, bool* broken = nullptr) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::string line;
    // Byte by byte, so that no line depends on arriving in one read.
    for (char c : stream) {
        splitter.feed(&c, 1);
        // Drains the splitter after each byte. The loop ends on NeedMore, so a status other than
        // Line and Broken would be taken for a line.
        for (auto s = splitter.next_line(line); s != LineSplitter::Status::NeedMore;
             s = splitter.next_line(line)) {
            if (s == LineSplitter::Status::Broken) {
                if (broken)
                    *broken = true;
                // Returns at once, without asking for the last line, because nothing after the
                // fault belongs to the result.
                return lines;
            }
            lines.push_back(line);
        }
    }
    // Text left over at the end of the stream is a line only if there is some: "only\n" yields one
    // line, with no empty one after it.
    if (splitter.take_last_line(line) == LineSplitter::Status::Line)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(LineSplitter, SplitsAtLineFeedsDroppingOneCarriageReturnAndKeepsTheLastLine) {
    // One carriage return goes with each line feed: "b\r" gives "b", but "\r\r" keeps its first
    // and gives "\r". The bare line feed after it gives an empty line, and the two spaces are kept
    // as they are.
    EXPECT_EQ(split_all("a\nb\r\n\r\r\n\n  \ntail"),
              (std::vector<std::string>{"a", "b", "\r", "", "  ", "tail"}));
    EXPECT_EQ(split_all("only\n"), (std::vector<std::string>{"only"}));
    std::string long_line(100000, 'x');
    EXPECT_EQ(split_all(long_line + "\n"), (std::vector<std::string>{long_line}));
}

TEST(LineSplitter, InvalidUtf8EndsTheStreamAfterTheLinesBeforeIt) {
    bool broken = false;
    // The byte 0xff occurs nowhere in UTF-8, so its whole line is lost, "bad " included, and the
    // valid line after it is not returned either.
    EXPECT_EQ(split_all("good\nbad \xff\nnever\n", &broken), (std::vector<std::string>{"good"}));
    EXPECT_TRUE(broken);
    // A character split across reads is whole once its line is.
    broken = false;
    // The two bytes of the last letter come in separate feeds. A check made on each feed would
    // refuse the first one alone.
    EXPECT_EQ(split_all("caf\xc3\xa9\n", &broken), (std::vector<std::string>{"caf\xc3\xa9"}));
    EXPECT_FALSE(broken);
}

TEST(RequestLine, WritesCompactJsonWithKeysInWireOrderAndParamsAsGiven) {
    // The comparison is on exact bytes: keys in the order id, kind, method, params, letters
    // outside ASCII left unescaped, quotes escaped, and one line feed at the end.
    EXPECT_EQ(rpc::encode_request_line("0f8e3a9c-1b2d-4e5f-8a7b-6c5d4e3f2a1b", "chat.send",
                                       Json::parse(R"({"text":"hé \"x\"","target":null})")),
              R"({"id":"0f8e3a9c-1b2d-4e5f-8a7b-6c5d4e3f2a1b","kind":"req","method":"chat.send",)"
              R"("params":{"text":"hé \"x\"","target":null}})"
              "\n");
    // Null params are written out as a null member and not left out.
    EXPECT_EQ(rpc::encode_request_line("i", "ping", Json()),
              R"({"id":"i","kind":"req","method":"ping","params":null})"
              "\n");
}

TEST(ReceivedLine, InterpretsRepliesNotificationsAndSkipsTheRest) {
    // A reply needs a string id, and it succeeds only when "ok" is the literal true: "true" and 1
    // both fail the call. The error text is error.message if that is a string, otherwise "rpc
    // error". Fault positions count bytes from one: in the first unreadable reply 47 bytes lead up
    // to the value of "x", and byte 48 is the brace found in its place.
    struct Case {
        const char* line;
        std::string expect; // "skip", "event:<json>", "ok:<id>:<json>", "err:<id>:<message>"
    } cases[] = {
        {R"({"kind":"res","id":"a","ok":true,"result":{"x":1}})", R"(ok:a:{"x":1})"},
        {R"({"kind":"res","id":"a","ok":true})", "ok:a:null"},
        {R"({"kind":"res","id":"a","ok":true,"result":{"zeta":1,"alpha":{"b":2,"a":1}}})",
         R"(ok:a:{"zeta":1,"alpha":{"b":2,"a":1}})"}, // keys as the runtime wrote them
        {R"({"kind":"res","id":"a","ok":"true","error":{"message":"boom"}})", "err:a:boom"},
        {R"({"kind":"res","id":"a","ok":1,"result":5})", "err:a:rpc error"},
        {R"({"kind":"res","id":"a","result":5})", "err:a:rpc error"},
        {R"({"kind":"res","id":"a","ok":false,"error":{"message":7}})", "err:a:rpc error"},
        {R"({"kind":"res","id":"a","ok":false,"error":"flat"})", "err:a:rpc error"},
        {R"({"kind":"res","id":"a","ok":false})", "err:a:rpc error"},
        {R"({"kind":"res","id":7,"ok":true})", "skip"},
        {R"({"kind":"res","ok":true})", "skip"},
        // JavaScript's way of writing text cut inside an emoji: each lone half reads as U+FFFD.
        {R"({"kind":"res","id":"a","ok":true,"result":"cut \ud83d"})", "ok:a:\"cut \uFFFD\""},
        {R"({"kind":"res","id":"a","ok":true,"result":["\udc00\ud83d","\ud83d\ude00","\\ud83d"]})",
         "ok:a:[\"\uFFFD\uFFFD\",\"\U0001F600\",\"\\\\ud83d\"]"},
        {R"({"kind":"event","event":{"text":"\ud83d"}})", "event:{\"text\":\"\uFFFD\"}"},
        // Not JSON, but the reply names its call: that call fails instead of waiting for ever.
        {R"({"kind":"res","id":"a","ok":true,"result":{"x":}})",
         "err:a:unreadable reply from the sidecar (not JSON at byte 48)"},
        {R"({"id":"b","kind":"res","ok":true,"result":[1,})",
         "err:b:unreadable reply from the sidecar (not JSON at byte 46)"},
        {R"({"kind":"res","result":{"x":},"id":"a"})", "skip"},          // the fault comes before the id
        {R"({"kind":"res","ok":true,"result":{"id":"a","x":})", "skip"}, // an id, but not the reply's
        {R"({"kind":"event","id":"a","event":})", "skip"},
        {R"({"kind":"event","event":{"type":"message.delta","at":1}})",
         R"(event:{"type":"message.delta","at":1})"},
        {R"({"kind":"event","event":null})", "event:null"},
        {R"({"kind":"event"})", "skip"},
        {R"({"kind":"req","id":"a","method":"x","params":null})", "skip"},
        {R"({"kind":5,"event":1})", "skip"},
        {R"({"event":1})", "skip"},
        {R"([{"kind":"event","event":1}])", "skip"},
        {"   \t", "skip"},
        {"", "skip"},
        {"not json", "skip"},
        {R"({"kind":"event","event":1} trailing)", "skip"},
        {"\xEF\xBB\xBF"
         R"({"kind":"event","event":1})",
         "skip"}, // a byte-order mark is not JSON
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto received = rpc::interpret_line(c.line);
        // Stays as it is when the line is neither a notification nor a reply.
        std::string got = "skip";
        if (auto* n = std::get_if<rpc::RpcNotification>(&received))
            got = "event:" + n->event.json().dump();
        if (auto* r = std::get_if<rpc::RpcResponse>(&received)) {
            if (auto* value = std::get_if<shell::JsonValue>(&r->outcome))
                got = "ok:" + r->id + ":" + value->json().dump();
            else {
                const auto& error = std::get<rpc::RpcError>(r->outcome);
                // Failures made up for unreadable replies count as remote too: the fault is in one
                // reply, and the connection is still good.
                EXPECT_TRUE(error.remote);
                got = "err:" + r->id + ":" + error.message;
            }
        }
        EXPECT_EQ(got, c.expect);
    }
}

TEST(ReceivedLine, ValuesNestedPastTheLimitAreRefusedWhileParsing) {
    // Builds balanced arrays, one inside the other: a depth of 2 gives "[[]]".
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string too_deep = "unreadable reply from the sidecar (nested deeper than 256 levels)";
    // The limit is 256 levels. An event holding 255 arrays reaches it exactly and passes; with 256
    // arrays it has 257 levels and is refused. A reply that is too deep fails its call if its id
    // can be found, while an event has no call to fail and is reported as a refused line.
    struct Case {
        std::string line;
        std::string expect; // "skip", "event", "ok:<id>", "err:<id>:<message>", "refused:<reason>"
    } cases[] = {
        // The line's own object is the first level.
        {R"({"kind":"event","event":)" + nested(255) + "}", "event"},
        {R"({"kind":"event","event":)" + nested(256) + "}",
         "refused:dropped a line from the sidecar (nested deeper than 256 levels)"},
        {R"({"kind":"res","id":"a","ok":true,"result":)" + nested(255) + "}", "ok:a"},
        {R"({"kind":"res","id":"a","ok":true,"result":)" + nested(50000) + "}", "err:a:" + too_deep},
        // The id may come after the deep part: the walk that finds it does not stop there.
        {R"({"kind":"res","ok":true,"result":)" + nested(50000) + R"(,"id":"b"})", "err:b:" + too_deep},
        {R"({"kind":"res","ok":true,"result":)" + std::string(50000, '{') + "}", "skip"}, // not JSON either
    };
    for (const auto& c : cases) {
        // Names the case by its expected result, because the line itself may be 100,000 brackets
        // long.
        SCOPED_TRACE(c.expect);
        auto received = rpc::interpret_line(c.line);
        std::string got = "skip";
        if (std::holds_alternative<rpc::RpcNotification>(received))
            got = "event";
        if (auto* refused = std::get_if<rpc::RefusedLine>(&received))
            got = "refused:" + refused->reason;
        if (auto* r = std::get_if<rpc::RpcResponse>(&received)) {
            if (std::holds_alternative<shell::JsonValue>(r->outcome))
                got = "ok:" + r->id;
            else
                got = "err:" + r->id + ":" + std::get<rpc::RpcError>(r->outcome).message;
        }
        EXPECT_EQ(got, c.expect);
    }
}

// Lines are routed by their envelope, parsing only the member the caller gets; every line must read as it
// reads when the whole line is parsed into a tree first.
TEST(ReceivedLine, RoutingByTheEnvelopeReadsEveryLineAsTheWholeTreeDoes) {
    // Holds 254 arrays. The object around them and the line's own object bring the total to 256,
    // the deepest that is accepted; the case with one more bracket reaches 257.
    const std::string nested_255 = std::string(254, '[') + std::string(254, ']');
    // No expected values are listed, since each line is judged by whether the two readers agree.
    // The cases are chosen where a scanner that skips over members could differ from a full
    // parser: repeated or escaped names, odd numbers, bad escapes, stray commas, text after the
    // end and invalid UTF-8.
    const std::string lines[] = {
        R"({"kind":"res","id":"a","ok":true,"result":{"orders":[],"cursor":null}})",
        R"(  { "id" : "a" , "kind" : "res" , "ok" : true , "result" : [ 1 , -0.5 , "x" , false ] }  )",
        R"({"kind":"res","id":"a","ok":true,"ok":false,"result":1})",    // a repeated member
        R"({"kind":"res","kind":"event","id":"a","ok":true,"event":2})", // the last kind counts
        R"({"kind":"res","id":"a","ok":true,"result":{"k":1,"k":2}})",   // repeated inside the result
        R"({"ki\u006ed":"res","id":"a","ok":true,"result":1})",          // an escaped name
        R"({"kind":"r\u0065s","id":"a","ok":true,"result":1})",          // an escaped kind
        R"({"kind":"res","id":"a\"b","ok":true,"result":1})",            // an escaped id
        R"({"kind":"res","id":"a","ok":true,"result":1e3})",             // an exponent
        R"({"kind":"res","id":"a","ok":true,"result":1e999})",           // out of a double's range
        R"({"kind":"res","id":"a","ok":true,"seq":1E400,"result":1})",   // …in a member nobody reads
        R"({"kind":"res","id":"a","ok":true,"result":01})",              // a leading zero
        R"({"kind":"res","id":"a","ok":true,"result":-})",
        R"({"kind":"res","id":"a","ok":true,"result":1.})",
        R"({"kind":"res","id":"a","ok":true,"result":[1,]})", // a trailing comma
        R"({"kind":"res","id":"a","ok":true,"result":{"x":1,}})",
        R"({"kind":"res","id":"a","ok":true,"result":1,})",
        R"({"kind":"res","id":"a","ok":true,"result":tru})",
        R"({"kind":"res","id":"a","ok":true,"result":"tab	in text"})", // a raw control character
        R"({"kind":"res","id":"a","ok":true,"result":"\x"})",                // an unknown escape
        R"({"kind":"res","id":"a","ok":true,"result":"\u12G4"})",
        R"({"kind":"res","id":"a","ok":true,"note":"\ud83d","result":"x"})", // a lone half elsewhere
        R"({"kind":"res","id":"a","ok":true,"result":"h\u00e9 \ud83d\ude00 hé 訊息"})",
        R"({"kind":"res","id":"a","ok":false,"error":{"message":"boom \"quoted\""}})",
        R"({"kind":"res","id":"a","ok":false,"error":{"message":"x"},"result":1})",
        R"({"kind":"res","id":"a","ok":true,"error":{"message":"x"},"result":1})",
        R"({"kind":"res","id":"a","ok":true,"result":{"a":)" + nested_255 + "}}",
        R"({"kind":"res","id":"a","ok":true,"result":{"a":[)" + nested_255 + "]}}", // one too deep
        R"({"kind":"event","event":{"type":"message.delta","text":"\u0000"}})",
        R"({"kind":"event","event":{"type":"x"}} {})",
        R"({"kind":"event","event":{"type":"x"})",
        R"({"kind":"event","event":{"type":"x"}}})",
        R"({"kind":"event""event":1})",
        R"({"kind":"event",})",
        R"({})",
        R"({"kind":null,"event":1})",
        "{\"kind\":\"res\",\"id\":\"a\",\"ok\":true,\"result\":\"\xC3\x28\"}", // not UTF-8
        "{\"kind\":\"res\",\"id\":\"a\",\"ok\":true,\"result\":\"\xED\xA0\x80\"}",
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // Both results go through the same description, so a difference in kind, id, value or
        // error shows up as a difference in text.
        EXPECT_EQ(describe(rpc::interpret_line(line)), describe(rpc::interpret_line_as_tree(line)));
    }
}

TEST(ReceivedLine, AResultArrivesAsTheRuntimeWroteIt) {
    // Mixes escaped and plain characters, and its keys are not in alphabetical order, so parsing
    // and writing it again would change its bytes.
    const std::string result =
        R"({"zeta":[1,-2.5,"h\u00e9 \ud83d\ude00 \\ \"",{"b":null,"a":true}],"alpha":"訊息"})";
    const std::string line = R"({"kind":"res","id":"r-1","ok":true,"result":)" + result + "}";
    auto envelope = rpc::scan_envelope(line);
    ASSERT_TRUE(envelope);
    // The scan has to mark out the result exactly, from its opening brace to its closing one and
    // without the brace that ends the line.
    EXPECT_EQ(envelope->result, result);
    auto received = rpc::interpret_line(line);
    auto* response = std::get_if<rpc::RpcResponse>(&received);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->id, "r-1");
    auto* value = std::get_if<shell::JsonValue>(&response->outcome);
    ASSERT_NE(value, nullptr);
    // A null pointer would mean that the value no longer has its original text. It is checked
    // before json() is called, so the text is seen before any parsing is asked for.
    ASSERT_NE(value->text(), nullptr);
    EXPECT_EQ(*value->text(), result);
    // Read by the host, it is the tree the runtime wrote.
    EXPECT_EQ(value->json().dump(), Json::parse(result).dump());
    // With ASCII-only output turned off, the escapes of the original come out as the characters
    // they stand for, which shows they were decoded and not merely copied.
    EXPECT_EQ(value->json().dump(-1, ' ', false),
              R"({"zeta":[1,-2.5,"hé 😀 \\ \"",{"b":null,"a":true}],"alpha":"訊息"})");
}

TEST(LineSplitter, ALineLongerThanTheCapEndsTheStreamOnceThatMuchIsBuffered) {
    // Each stream has a good line of 2 bytes and then 11 bytes against a cap of 10. The long line
    // is refused whether its line feed has come, is still awaited, or never comes because the
    // stream has ended.
    struct Case {
        const char* name;
        std::string stream;
        bool at_end; // only the end of stream shows it
    } cases[] = {
        {"ended", "ok\n" + std::string(11, 'x') + "\n", false},
        {"still coming", "ok\n" + std::string(11, 'x'), false},
        {"last line at end of stream", "ok\n" + std::string(11, 'x'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineSplitter splitter(10);
        // The whole stream goes in at once, 14 or 15 bytes. That is more than the cap, yet "ok"
        // still comes out, because the cap applies to a line and not to a feed.
        splitter.feed(c.stream.data(), c.stream.size());
        std::string line;
        ASSERT_EQ(splitter.next_line(line), LineSplitter::Status::Line);
        EXPECT_EQ(line, "ok");
        auto status = c.at_end ? splitter.take_last_line(line) : splitter.next_line(line);
        EXPECT_EQ(status, LineSplitter::Status::TooLong);
    }
    LineSplitter splitter(10);
    std::string line;
    // Eleven bytes are fed, but the line feed does not count towards the cap of 10.
    splitter.feed("0123456789\n", 11);
    EXPECT_EQ(splitter.next_line(line), LineSplitter::Status::Line); // exactly the cap is fine
}
