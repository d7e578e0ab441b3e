#include "support/test_files.hpp"
#include "text/readable_text.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace mkw::text {
namespace {

constexpr std::size_t kNoLimit = 1 << 20;

TEST(ReadableText, EscapesWhatIsNoCharacterAndControlCharacters)
{
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"", ""},
        {"report.pdf", "report.pdf"},
        {"..\\x and C:\\x", "..\\x and C:\\x"}, // a backslash is a character like any other
        {"a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {std::string_view("n\0l", 3), "n\\x00l"},
        {"\r\n\t\x1F\x7F", "\\x0d\\x0a\\x09\\x1f\\x7f"},
        {"bad\xFF.txt", "bad\\xff.txt"},
        {"\x80", "\\x80"},                            // a continuation byte alone
        {"\xC3", "\\xc3"},                            // a sequence cut short
        {"\xC0\xAF", "\\xc0\\xaf"},                   // an overlong "/"
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},          // another overlong "/"
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // above U+10FFFF
        {"\xF0\x9F\x98"
         "A",
         "\\xf0\\x9f\\x98"
         "A"}, // a four-byte character cut by a letter
        // The C1 controls, CSI (which begins a terminal's escape sequence) and NEL (a line break) among them, are
        // escaped byte by byte; the character after them is a character.
        {"\xC2\x9B"
         "2J\xC2\x85\xC2\x80\xC2\x9F\xC2\xA0",
         "\\xc2\\x9b"
         "2J\\xc2\\x85\\xc2\\x80\\xc2\\x9f\xC2\xA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readableText(c.text, kNoLimit), c.shown) << c.shown;
}

// A long text is cut between characters and escapes, "..." included in the limit; a text that fits stays whole.
TEST(ReadableText, CutsBetweenCharactersAndEscapes)
{
    const struct {
        std::string_view text;
        std::size_t maxBytes;
        std::string_view shown;
    } cases[] = {
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "ab..."},
        {"a\xC3\xA4"
         "b",
         4,
         "a\xC3\xA4"
         "b"},
        {"a\xC3\xA4"
         "bc",
         4, "a..."},
        {"\xFF\xFF", 8, "\\xff\\xff"},
        {"\xFF\xFF", 7, "\\xff..."},
        {"\xFF\xFF", 6, "..."},
        {"abcdef", 3, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readableText(c.text, c.maxBytes), c.shown) << c.text << " in " << c.maxBytes;
    const std::string huge(1 << 20, '\xFF');
    EXPECT_EQ(readableText(huge, 12), "\\xff\\xff...");
}

// Python's strict UTF-8 decoder is the peer: its backslash escapes of what does not decode, and the control
// characters escaped after it, over texts of every kind of byte.
TEST(ReadableText, AgreesWithPythonsUtf8Decoder)
{
    std::vector<std::string> texts = {"plain", "\xC3\xA4\xC3", "\xE2\x82\xAC\xE2\x82", "\xF0\x90\x80\x80\xF0\x8F"};
    std::uint32_t state = 2463534242u;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        for (int n = i % 13; n > 0; --n) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Mostly bytes that start or continue sequences, so that every path of the decoder is taken.
            const unsigned byte = state % 4 == 0 ? state % 0x80 : 0x80 + (state >> 8) % 0x80;
            text += static_cast<char>(byte);
        }
        texts.push_back(text);
    }
    test::TempFolder dir;
    std::ostringstream lines;
    std::string ours;
    for (const std::string& text : texts) {
        for (const unsigned char c : text) {
            constexpr char kDigits[] = "0123456789abcdef";
            lines << kDigits[c >> 4] << kDigits[c & 0x0F];
        }
        lines << '\n';
        ours += readableText(text, kNoLimit) + '\n';
    }
    const auto input = dir.write("texts.txt", lines.str());
    const auto script = dir.write(
        "readable.py",
        "import sys\n"
        "for line in open(sys.argv[1]).read().splitlines():\n"
        "    text = bytes.fromhex(line).decode('utf-8', 'backslashreplace')\n"
        "    text = ''.join(''.join('\\\\x%02x' % b for b in c.encode()) if ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0\n"
        "                   else c for c in text)\n"
        "    sys.stdout.buffer.write(text.encode('utf-8') + b'\\n')\n");
    EXPECT_EQ(ours, test::run("/usr/bin/python3 " + script.string() + " " + input.string()));
}

} // namespace
} // namespace mkw::text
