#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

struct Case {
    std::string bytes;
    bool valid;
    // What the lossy reading makes of the bytes.
    std::string lossy;
};

// Strict and lossy reading from the one decoder: a sequence is valid exactly when the lossy reading keeps
// it, and each ill-formed prefix becomes one U+FFFD.
TEST(Utf8, StrictAndLossyReadingsAgreeOnEverySequence) {
    const std::string r = kReplacement;
    const Case cases[] = {
        {"", true, ""},
        {"plain", true, "plain"},
        {"Zo\xC3\xAB", true, "Zo\xC3\xAB"},
        {"\xE2\x80\x94", true, "\xE2\x80\x94"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"\xC0\xAF", false, r + r},                     // overlong "/"
        {"\xED\xA0\x80", false, r + r + r},             // a surrogate half
        {"\xF4\x90\x80\x80", false, r + r + r + r},     // above U+10FFFF
        {"\xE2\x80", false, r},                         // cut short: one prefix, one replacement
        {"\xC3", false, r},
        {"\x80", false, r},
        {"\xFF", false, r},
        {"\xF8\x88\x80\x80\x80", false, r + r + r + r + r},
        {"a\xE2\x80z", false, "a" + r + "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(shell::is_valid_utf8(c.bytes), c.valid);
        EXPECT_EQ(shell::decode_utf8_lossy(c.bytes), c.lossy);
    }
}

TEST(Utf8, SequenceLengthIsZeroForAnIllFormedStart) {
    EXPECT_EQ(shell::utf8_sequence_length("\xF0\x9F\x98\x80", 0), 4u);
    EXPECT_EQ(shell::utf8_sequence_length("a\xC3\xAB", 1), 2u);
    EXPECT_EQ(shell::utf8_sequence_length("\xC3", 0), 0u);
    EXPECT_EQ(shell::utf8_sequence_length("\xED\xA0\x80", 0), 0u);
}

} // namespace
