// ASCII letter case: only A-Z and a-z change, bytes of other characters are compared as they are.
#include "text/ascii_case.hpp"

#include <gtest/gtest.h>

namespace mkw::text {
namespace {

// The punctuation here borders the letter ranges: '@' comes just before 'A', '[' just after 'Z',
// '`' just before 'a' and '{' just after 'z', so a range off by one would change them.
TEST(AsciiCase, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(asciiUpperCase("setup.exe [x]@`{~"), "SETUP.EXE [X]@`{~");
    // The bytes of the two-byte UTF-8 letters stay as they are, whether the letter is upper or
    // lower case.
    EXPECT_EQ(asciiLowerCase("Base64 \xC3\x84\xC3\xA4 Z"), "base64 \xC3\x84\xC3\xA4 z");
}

TEST(AsciiCase, ComparesAndMatchesPrefixesAndSuffixes)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // '@' and '`' differ by 0x20 as 'A' and 'a' do, so a comparison that only masked that bit
    // would call them equal.
    for (const Case& c : {Case{"HTTP", "http", true}, Case{".Sign", ".SIGN", true}, Case{"abc", "abcd", false},
                          Case{"\xC3\x84", "\xC3\xA4", false}, Case{"@", "`", false}, Case{"", "", true}})
        EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_TRUE(startsWithIgnoringAsciiCase("HTTPS://host", "https"));
    EXPECT_FALSE(startsWithIgnoringAsciiCase("htt", "http"));
    EXPECT_TRUE(endsWithIgnoringAsciiCase("report.docx.MWX", ".mwx"));
    EXPECT_FALSE(endsWithIgnoringAsciiCase("wx", ".mwx"));
    // The suffix must end the text: ".mwx" inside the name does not count.
    EXPECT_FALSE(endsWithIgnoringAsciiCase("report.mwx.docx", ".mwx"));
    EXPECT_TRUE(containsIgnoringAsciiCase("Content-Type: Message/RFC822", "message/"));
    EXPECT_TRUE(containsIgnoringAsciiCase("any", ""));
    // A needle longer than the text is never found.
    EXPECT_FALSE(containsIgnoringAsciiCase("message", "message/"));
}

} // namespace
} // namespace mkw::text
