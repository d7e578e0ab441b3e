// The ASCIIHex and ASCII85 decoders over text encoded by python3's own encoders, fed whole and a byte at a time, and
// over text they must refuse.

#include "pdf/ascii_decoders.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>

namespace mkw::pdf {
namespace {

using test::quoted;

std::optional<std::string> decode(AsciiDecoder::Kind kind, std::string_view text, std::size_t chunk)
{
    AsciiDecoder decoder(kind);
    std::string out;
    const auto sink = [&](std::string_view bytes) { out += bytes; };
    for (std::size_t at = 0; at < text.size(); at += chunk)
        if (!decoder.feed(text.substr(at, chunk), sink)) return std::nullopt;
    if (!decoder.finish(sink)) return std::nullopt;
    return out;
}

TEST(AsciiDecoders, DecodeWhatPythonEncodes)
{
    const test::TempFolder dir;
    // Random bytes with runs of zeros (ASCII85's "z"), every length of a last group, and line breaks in the text.
    test::run("/usr/bin/python3 -c " +
              quoted("import base64, random, sys\n"
                     "random.seed(7)\n"
                     "d = sys.argv[1]\n"
                     "for n in range(40):\n"
                     "    data = bytes(random.choice([0, random.randrange(256)]) for _ in range(n * 13 + n % 4))\n"
                     "    open(f\"{d}/{n}.bin\", \"wb\").write(data)\n"
                     "    open(f\"{d}/{n}.a85\", \"wb\").write(base64.a85encode(data, wrapcol=30, adobe=True)[2:])\n"
                     "    open(f\"{d}/{n}.hex\", \"wb\").write(data.hex(\" \", 7).encode() + b\">\")\n") +
              " " + quoted(dir.path()));
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const std::string plain = test::readFile(dir / (std::to_string(n) + ".bin"));
        for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
            EXPECT_EQ(decode(AsciiDecoder::Kind::base85, test::readFile(dir / (std::to_string(n) + ".a85")), chunk),
                      plain);
            EXPECT_EQ(decode(AsciiDecoder::Kind::hex, test::readFile(dir / (std::to_string(n) + ".hex")), chunk),
                      plain);
        }
    }
}

TEST(AsciiDecoders, EndMarksAndDamage)
{
    struct Case {
        AsciiDecoder::Kind kind;
        std::string text;
        std::optional<std::string> decoded;
    } cases[] = {
        {AsciiDecoder::Kind::hex, "41 42 4>ignored", "AB@"},
        {AsciiDecoder::Kind::hex, "4G", std::nullopt},
        {AsciiDecoder::Kind::base85, "zz~>", std::string(8, '\0')},
        {AsciiDecoder::Kind::base85, "9jqo^~>tail", "Man "},
        {AsciiDecoder::Kind::base85, "9jqo^BlbD", "Man is "},
        {AsciiDecoder::Kind::base85, "9z", std::nullopt},      // "z" inside a group
        {AsciiDecoder::Kind::base85, "s8W-\"", std::nullopt},  // beyond 32 bits
        {AsciiDecoder::Kind::base85, "9jqo^B~", std::nullopt}, // "~" not ending the data
        {AsciiDecoder::Kind::base85, "9jqo^B", std::nullopt},  // one digit of a group alone
        {AsciiDecoder::Kind::base85, "9jqo^{", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.kind, c.text, 1), c.decoded);
        EXPECT_EQ(decode(c.kind, c.text, 64), c.decoded);
    }
}

} // namespace
} // namespace mkw::pdf
