/*
 * Compares Base64Encode and Base64Decode with python's base64 module for every input length from 0
 * to 39, which covers all three padding endings. It also checks that malformed text is refused and
 * leaves the output empty.
 */
#include "cert_test_tools.hpp"
#include "crypto/base64.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw {
namespace {

TEST(Base64, MatchesPythonBothWays)
{
    test::TempFolder folder;
    std::ostringstream cases;
    std::vector<Bytes> inputs;
    // Each case is one hex line; the empty input is written as "-" and mapped back to no bytes by
    // the script.
    for (size_t size = 0; size < 40; ++size) {
        inputs.push_back(test::PatternBytes(size, static_cast<uint32_t>(size)));
        cases << (size == 0 ? "-" : test::Hex(inputs.back())) << '\n';
    }
    test::WriteFileText(folder / "cases.txt", cases.str());
    std::istringstream peer(test::RunPython(folder, R"PY(
import base64, sys
for line in open(sys.argv[1]):
    s = line.strip()
    print(base64.b64encode(b'' if s == '-' else bytes.fromhex(s)).decode())
)PY",
                                            "'" + (folder / "cases.txt").string() + "'"));
    std::string line;
    for (const auto& input : inputs) {
        std::getline(peer, line);
        EXPECT_EQ(Base64Encode(input), line);
        // The buffer starts with one byte, so a decode must replace its content, not append to it.
        Bytes decoded{1};
        EXPECT_TRUE(Base64Decode(line, decoded));
        EXPECT_EQ(decoded, input);
    }
}

TEST(Base64, RefusesMalformedText)
{
    // Each text breaks one rule: a length that is no multiple of four, padding inside or overlong,
    // a blank, the URL-safe alphabet, a trailing line break, data after padding, or a non-ASCII
    // byte.
    for (const char* text :
         {"A", "AB", "ABC", "ABCDE", "AB=C", "A===", "====", "AB C", "AB-_", "QUJD\n", "QQ==QUJD", "QUJ\x80"}) {
        Bytes out{5};
        EXPECT_FALSE(Base64Decode(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
    Bytes out{5};
    // Empty text is valid and decodes to no bytes.
    EXPECT_TRUE(Base64Decode("", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Base64Decode("QUJD", out));
    EXPECT_EQ(out, (Bytes{'A', 'B', 'C'}));
}

} // namespace
} // namespace mkw
