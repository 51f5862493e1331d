// A value that is still the runtime's text goes into the page's script as that text, and reads there as
// the printed tree read before: the same value, whatever the text holds, and nothing that ends its
// statement early. The host itself still reads its fields.

#include "base/json_text.h"
#include "base/json_value.h"
#include "shell/page_bridge.h"
#include "support/process_harness.h"
#include "support/test_runtime.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;
using shell::Json;
using shell::JsonValue;

namespace {

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct Case {
    std::string text;
    std::string literal; // empty: the text as it is
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Escapes, non-ASCII text and white space go in as they are.
        {R"({"a":"x\"y\\z\n\t\/","b":[1,-2.5,0,true,null],"c":"héllo 😀 訊息","d":"\u0001\u00e9\\u0041"})", ""},
        {R"({ "n" : 1 , "s" : "</script><!-- */" })", ""},
        {R"(["\ud83d\ude00","-0","__p"])", ""},
        {nested(255), ""}, // the deepest a member of a line may be
        // Line and paragraph separators are escaped as the printer escapes them.
        {"\"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\"", R"("a\u2028b\u2029c")"},
        // Lone surrogates read as U+FFFD, as the parser reads them.
        {R"(["\ud83d","x\udc00y","\\ud83d"])", R"(["\uFFFD","x\uFFFDy","\\ud83d"])"},
        // What an object literal reads otherwise than JSON is printed from the tree.
        {R"({"__proto__":1,"__proto__":{"x":2}})", R"({"__proto__":{"x":2}})"},
        {R"({"\u005f_proto__":1,"__proto_\u005f":2})", R"({"__proto__":2})"},
        {R"({"\u0041":"\u00e9"})", R"({"A":"\u00e9"})"},
        {R"([-0,-0.5,"-0"])", R"([0,-0.5,"-0"])"},
    };
    return table;
}

} // namespace

TEST(ScriptLiteral, TheRuntimesTextGoesInAsItCameSaveWhatWouldReadOtherwise) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.text);
        std::string literal = shell::to_script_literal(JsonValue::from_checked_text(c.text));
        EXPECT_EQ(literal, c.literal.empty() ? c.text : c.literal);
        EXPECT_EQ(literal.find('\n'), std::string::npos);
        // The host, reading the same value, sees its fields.
        EXPECT_EQ(JsonValue::from_checked_text(c.text).json(), shell::parse_js_json(c.text));
        EXPECT_EQ(shell::parse_js_json(literal), shell::parse_js_json(c.text));
    }
    // A tree of the host's own is printed as before.
    Json tree{{"n", 1}, {"s", "\xE2\x80\xA8"}};
    EXPECT_EQ(shell::to_script_literal(JsonValue(tree)), shell::to_script_literal(tree));
    EXPECT_EQ(JsonValue::from_checked_text(R"({"n":1,"s":"x"})").json()["s"], "x");
}

// In a JavaScript engine, each literal inside a statement gives the value the printed tree gives.
TEST(ScriptLiteral, ReadsInAScriptAsThePrintedTreeReads) {
    TempDir dir;
    Json pairs = Json::array();
    for (const auto& c : cases()) {
        std::string statement = "seen.push(" +
                                shell::to_script_literal(JsonValue::from_checked_text(c.text)) + ");";
        std::string before = "seen.push(" + shell::to_script_literal(shell::parse_js_json(c.text)) + ");";
        pairs.push_back(Json{statement, before});
    }
    std::string script = "const pairs = " + pairs.dump() + R"JS(;
const read = (statement) => { const seen = []; new Function("seen", statement)(seen); return seen[0]; };
const show = (v) => JSON.stringify(v) + "/" + (v && typeof v === "object" ? Object.getPrototypeOf(v) === Object.prototype || Array.isArray(v) : "-");
const wrong = pairs.filter(([now, before]) => { try { return show(read(now)) !== show(read(before)); } catch (e) { return true; } });
console.log(wrong.length === 0 ? "all alike" : "differ: " + JSON.stringify(wrong));
)JS";
    auto path = dir.path() / "literals.js";
    std::ofstream(path) << script;
    Process node({find_node().string(), path.string()}, base_env(dir.path()), dir.path(), "node");
    EXPECT_TRUE(node.wait_for_output("all alike", 20s)) << node.stdout_text() << node.stderr_text();
}
