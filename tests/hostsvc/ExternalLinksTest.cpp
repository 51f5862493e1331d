// open_external: the checks in order and their texts, with a recording opener in place of the system's.

#include "host/external_links.h"

#include <gtest/gtest.h>

namespace {

// Runs host::open_external_url against a table of URLs with an opener passed in by the test, so no
// browser starts. A case compares both the result and the calls the opener received: an accepted
// URL must arrive once and byte for byte, a refused one must not arrive. A second test makes the
// opener itself fail and checks how its message is wrapped.
struct Case {
    std::string url;
    std::string error; // empty: handed to the opener unchanged
};

} // namespace

TEST(OpenExternal, AcceptsWebLinksAndRefusesEverythingElseInOrder) {
    const std::string non_web = "refusing to open a non-web URL: ";
    const std::string control = "refusing to open a URL containing control characters";
    // The file: row with a line feed breaks both rules and expects the non-web text, which pins
    // the scheme check ahead of the control-character check. U+009F is refused and U+00A0
    // accepted, so the refused range ends between them. The NUL row gives its length, 20 + 2 = 22
    // bytes, because a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"https://example.com/a?b=c", ""},
        {"HTTPS://Example.COM/Path", ""},
        {"hTtP://example.com", ""},
        {"https://", ""},
        {"https://example.com/a b", ""},
        {"https://example.com/\u00a0nbsp", ""},
        {"mailto:someone@example.com", non_web + "mailto:someone@example.com"},
        {"/home/user/file.txt", non_web + "/home/user/file.txt"},
        {"tavrelin://skills/install?ref=a", non_web + "tavrelin://skills/install?ref=a"},
        {" https://example.com", non_web + " https://example.com"},
        {"file:///etc/passwd\n", non_web + "file:///etc/passwd\n"},
        {"", non_web},
        {"https://example.com/\nx", control},
        {"https://example.com/\tx", control},
        {"https://example.com/\rx", control},
        {std::string("https://example.com/\0x", 22), control},
        {"https://example.com/\x7f", control},
        {"https://example.com/\u0085", control},
        {"https://example.com/\u009f", control},
    };
    for (const auto& c : cases) {
        std::vector<std::string> opened;
        auto result = host::open_external_url(c.url, [&](const std::string& url) -> shell::Result<void> {
            opened.push_back(url);
            return shell::ok();
        });
        if (c.error.empty()) {
            EXPECT_TRUE(result) << c.url;
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
        } else {
            ASSERT_FALSE(result) << c.url;
            EXPECT_EQ(result.error(), c.error);
            EXPECT_TRUE(opened.empty()) << c.url;
        }
    }
}

TEST(OpenExternal, AnOpenerThatCannotStartGivesTheBrowserError) {
    auto result =
        host::open_external_url("https://example.com", [](const std::string&) -> shell::Result<void> {
            return shell::make_error("No application is registered as handling this file");
        });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              "could not open the browser: No application is registered as handling this file");
}
