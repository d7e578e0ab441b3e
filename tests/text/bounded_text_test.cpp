/*
 * Tests helpers that bound UTF-8 text by bytes. They cut text to a byte budget without splitting a
 * character, and count characters. They shorten text with a trailing "..." that counts toward the
 * limit, and join the first entries of a list followed by a count of the rest.
 */
#include "text/bounded_text.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace mkw::text {
namespace {

// A cut keeps whole characters of one to four bytes; a count counts characters, not bytes.
TEST(BoundedText, CutsAndCountsWholeCharacters)
{
    const std::string_view text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, a-umlaut, euro sign, an emoji
    // cuts[n] is the cut at n bytes. The characters end after bytes 1, 3, 6 and 10, so a budget
    // between two ends keeps the earlier one: 5 bytes give "a" and the a-umlaut, 3 bytes in all.
    const std::string_view cuts[] = {"",
                                     "a",
                                     "a",
                                     "a\xC3\xA4",
                                     "a\xC3\xA4",
                                     "a\xC3\xA4",
                                     "a\xC3\xA4\xE2\x82\xAC",
                                     "a\xC3\xA4\xE2\x82\xAC",
                                     "a\xC3\xA4\xE2\x82\xAC",
                                     "a\xC3\xA4\xE2\x82\xAC",
                                     text};
    for (std::size_t maxBytes = 0; maxBytes < std::size(cuts); ++maxBytes)
        EXPECT_EQ(cutAtCharacter(text, maxBytes), cuts[maxBytes]) << maxBytes;
    EXPECT_EQ(cutAtCharacter(text, 100), text);
    EXPECT_EQ(characterCount(text), 4u);
    EXPECT_EQ(characterCount(""), 0u);
}

TEST(BoundedText, ShortensAtACharacterBoundary)
{
    const struct {
        std::string_view text;
        std::size_t maxBytes;
        std::string_view expected;
    } cases[] = {
        {"", 5, ""},
        {"short", 5, "short"},
        {"longer", 5, "lo..."},
        // "\xC3\xA4" is one character of two bytes: it is kept whole or not at all.
        {"a\xC3\xA4xyzw", 6, "a\xC3\xA4..."},
        {"ab\xC3\xA4xyz", 6, "ab..."},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "..."},
    };
    for (const auto& c : cases) {
        const std::string result = shortened(c.text, c.maxBytes);
        EXPECT_EQ(result, c.expected) << c.text;
        EXPECT_LE(result.size(), c.maxBytes) << c.text;
    }
}

TEST(BoundedText, JoinsTheFirstEntriesAndCountsTheRest)
{
    const std::vector<std::string> entries{"one", "two", "three", "a long entry", "five"};
    EXPECT_EQ(joinedFirst(entries, ", ", {10, 100}), "one, two, three, a long entry, five");
    EXPECT_EQ(joinedFirst(entries, ", ", {2, 100}), "one, two and 3 more");
    // At most four entries are shown, each shortened to 8 bytes: "a long entry" becomes "a
    // lon...", 5 bytes plus the 3 of "...", and "five" is counted.
    EXPECT_EQ(joinedFirst(entries, "; ", {4, 8}), "one; two; three; a lon... and 1 more");
    EXPECT_EQ(joinedFirst({}, ", ", {2, 100}), "");
}

} // namespace
} // namespace mkw::text
