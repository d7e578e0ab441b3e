/*
 * Checks that a Guid prints as upper-case hex digits in 8-4-4-4-12 groups inside braces, and that
 * parse reads that text back to an equal Guid whatever the case of its hex letters, giving an
 * empty optional for any other shape.
 */
#include "platform/com.hpp"

#include <gtest/gtest.h>

using mkw::platform::Guid;

TEST(Guid, FormatsUpperCaseInBracesAndParsesBack)
{
    const Guid guid{0x0006F03A, 0x0000, 0x00C0, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    EXPECT_EQ(guid.toString(), "{0006F03A-0000-00C0-C000-000000000046}");
    EXPECT_EQ(Guid::parse(guid.toString()), guid);
    // Lower-case hex letters parse to the same value, while toString writes upper case.
    EXPECT_EQ(Guid::parse("{0006f03a-0000-00c0-c000-000000000046}"), guid);
}

TEST(Guid, RejectsEverythingButTheBracedForm)
{
    // Each text breaks the form in one way: empty, bare braces, no braces, 11 or 13 digits in the
    // last group, '+' for a hyphen, a non-hex letter, no closing brace.
    for (const char* text : {"", "{}", "0006F03A-0000-00C0-C000-000000000046", "{0006F03A-0000-00C0-C000-00000000004}",
                             "{0006F03A-0000-00C0-C000-0000000000467}", "{0006F03A+0000-00C0-C000-000000000046}",
                             "{0006F03G-0000-00C0-C000-000000000046}", "{0006F03A-0000-00C0-C000-000000000046"}) {
        // Streaming the text into the assertion names the case that failed.
        EXPECT_FALSE(Guid::parse(text).has_value()) << text;
    }
}
