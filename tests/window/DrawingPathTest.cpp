// The web view's drawing path: GL compositing only where GL is not drawn in software, and the override
// wins either way.

#include "platform/gtk/drawing_path.h"

#include "support/x11_window.h"

#include <gtest/gtest.h>
#include <csignal>

using platform::gtk::choose_drawing_path;
using platform::gtk::DrawingFacts;
using platform::gtk::DrawingPath;
using platform::gtk::draws_plain;

// Checks the choice of drawing path first as a plain function over a table of facts, then as the
// page sees it in a running host. The table starts from a machine with a GPU or from empty facts
// and changes one field per row. Both override rows use facts that would lead to the other result
// without the override, so a pass shows that the override decided. The unknown override sits on
// facts without a render node, where detection gives Never.
TEST(DrawingPath, SoftwareGlDrawsWithoutCompositingAndTheOverrideWins) {
    DrawingFacts gpu{.render_node = true, .egl_devices_software = false};
    DrawingFacts unknown_gpu{.render_node = true};
    struct Case {
        const char* what;
        DrawingFacts facts;
        DrawingPath expected;
    };
    // Takes the facts by value, so editing them for one row leaves the shared starting facts
    // unchanged for the rows after it.
    auto with = [](DrawingFacts facts, auto edit) {
        edit(facts);
        return facts;
    };
    const Case cases[] = {
        {"a GPU keeps WebKit's default", gpu, DrawingPath::Default},
        {"a render node whose driver cannot say keeps the default", unknown_gpu, DrawingPath::Default},
        {"no render node: GL is software", DrawingFacts{}, DrawingPath::Never},
        {"only software EGL devices", with(gpu, [](auto& f) { f.egl_devices_software = true; }),
         DrawingPath::Never},
        {"LIBGL_ALWAYS_SOFTWARE=1", with(gpu, [](auto& f) { f.libgl_always_software = "1"; }),
         DrawingPath::Never},
        {"LIBGL_ALWAYS_SOFTWARE=0 is off", with(gpu, [](auto& f) { f.libgl_always_software = "0"; }),
         DrawingPath::Default},
        {"LIBGL_ALWAYS_SOFTWARE empty is off", with(gpu, [](auto& f) { f.libgl_always_software = ""; }),
         DrawingPath::Default},
        {"override always on software GL", with(DrawingFacts{}, [](auto& f) { f.override_value = "always"; }),
         DrawingPath::Always},
        {"override never on a GPU", with(gpu, [](auto& f) { f.override_value = "never"; }), DrawingPath::Never},
        {"an unknown override detects", with(DrawingFacts{}, [](auto& f) { f.override_value = "maybe"; }),
         DrawingPath::Never},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choose_drawing_path(c.facts), c.expected) << c.what;
}

// The second argument is the switch's text, or nullopt when it is not set. "1" marks the page
// plain even on the default path, while "0" counts as off.
TEST(DrawingPath, ThePageIsToldWhenItIsDrawnWithoutCompositing) {
    EXPECT_TRUE(draws_plain(DrawingPath::Never, std::nullopt));
    EXPECT_FALSE(draws_plain(DrawingPath::Default, std::nullopt));
    EXPECT_FALSE(draws_plain(DrawingPath::Always, std::nullopt));
    EXPECT_TRUE(draws_plain(DrawingPath::Default, "1"));
    EXPECT_FALSE(draws_plain(DrawingPath::Default, "0"));
}

// The page learns it in the real window: WebKit's own switch or a software GL marks it, the override to
// GL compositing leaves it unmarked.
class DrawingPathWindow : public testing_support::RealWindowTest {
protected:
    // Runs one host from start to exit with the environment as it stands, so a test can change env
    // between calls. The script writes "gl" itself when the page has no mark, which keeps an
    // unmarked page apart from the empty string returned when no probe line came.
    std::string drawing_seen() {
        testing_support::keep_sidecar_out(env, home.path());
        testing_support::set_page_script(
            env, home.path(), "console.log('probe-drawing ' + (document.documentElement.dataset.drawing || 'gl'));\n");
        testing_support::Process host({TAVRELIN_BINARY}, env, home.path(), "host");
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(host.wait_for_output("probe-drawing ", std::chrono::seconds(30), true)) << host.stderr_text();
        std::string text = host.stderr_text();
        auto at = text.find("probe-drawing ");
        host.signal(SIGTERM);
        EXPECT_TRUE(host.wait_for_exit(std::chrono::seconds(10)).has_value());
        // The marker is 14 characters long: for "probe-drawing plain" found at 40, the line break
        // is at 59 and 5 characters are taken.
        return at == std::string::npos ? "" : text.substr(at + 14, text.find('\n', at) - at - 14);
    }
};

TEST_F(DrawingPathWindow, ThePageIsMarkedPlainUnlessGlCompositingIsForced) {
    EXPECT_EQ(drawing_seen(), "plain");
    // Removes WebKit's own switch as well, so the second host starts with the override alone
    // asking for a path.
    env.erase("WEBKIT_DISABLE_COMPOSITING_MODE");
    env["TAVRELIN_HARDWARE_ACCELERATION"] = "always";
    EXPECT_EQ(drawing_seen(), "gl");
}
