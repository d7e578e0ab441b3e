// The bytes the configuration digest covers: one character per file byte, so that a signature made by any tool that
// counts characters that way verifies, whatever the decoding used for reading the values.
#include "support.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <gtest/gtest.h>

namespace mkw::json {
namespace {

using namespace std::string_literals;

struct SignedCase {
    const char* name;
    std::string file;
    std::string digest;
};

TEST(SignedForm, EveryUtf8ByteAndEveryUtf16UnitAbove127IsOneQuestionMark)
{
    const SignedCase cases[] = {
        {"raw UTF-8 letter", "{\"v\":\"caf\xc3\xa9\"}", "{\"v\":\"caf??\"}"},
        {"escaped letter", R"({"v":"caf\u00e9"})", "{\"v\":\"caf?\"}"},
        {"euro sign, three bytes", "{\"v\":\"\xe2\x82\xac\"}", "{\"v\":\"???\"}"},
        {"astral, four bytes", "{\"v\":\"\xf0\x9f\x98\x80\"}", "{\"v\":\"????\"}"},
        {"escaped astral, two units", R"({"v":"\ud83d\ude00"})", "{\"v\":\"??\"}"},
        {"Windows-1252 byte", "{\"v\":\"caf\xe9\"}", "{\"v\":\"caf?\"}"},
        {"UTF-16LE", testing::utf16le_file(u"{\"v\":\"caf\u00e9\u20ac\U0001F600\"}"), "{\"v\":\"caf????\"}"},
        {"UTF-8 mark outside the value", "\xef\xbb\xbf{\"v\":\"\xc3\xa9\"}", "{\"v\":\"??\"}"},
        // Escapes are decoded, then written minimally: control characters raw, '/' and NUL escaped.
        {"escapes", R"({"v":"a\/b\n\u0000\"\\"})", "{\"v\":\"a\\/b\n\\u0000\\\"\\\\\"}"},
        // Member order follows the per-byte characters: "é" as C3 A9 hashes below "a"; as one U+00E9 it would not.
        {"non-ASCII name", "{\"\xc3\xa9\":1,\"a\":2}", "{\"a\":2,\"??\":1}"},
        {"spacing and order do not matter", "{ \"b\" : 1.50 ,\n \"a\" : [ 1e3 , -0 ] }", "{\"b\":1.5,\"a\":[1000.,0]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(digest_text(parse_signed_form(c.file)), c.digest);
    }
    // Read for its values, the same name is the letter é and sorts the other way.
    EXPECT_EQ(parse_file_bytes("{\"\xc3\xa9\":1,\"a\":2}").AsString(), "{\"\xc3\xa9\":1,\"a\":2}");
}

TEST(SignedForm, SwappingANonAsciiLetterForOneOfTheSameLengthKeepsTheDigest)
{
    const std::string before = R"({"version_control":{"date":"1","signature":"AB"},"x":"Stra)"
                               "\xc3\x9f"
                               R"(e"})";
    std::string after = before;
    after.replace(after.find("\xc3\x9f"), 2, "\xc3\xb6");
    EXPECT_EQ(digest_text(parse_signed_form(before)), digest_text(parse_signed_form(after)));
}

TEST(SignedForm, SignatureRemovedBeforeTheDigest)
{
    Value doc = parse_signed_form(
        R"({"release_markings":[],"version_control":{"versionNumber":"7","signature":"0A1B","date":"d","time":"t"}})");
    Value* vc = doc.get_object("version_control");
    ASSERT_NE(vc, nullptr);
    EXPECT_EQ(vc->get_string("signature"), "0A1B");
    vc->remove("signature");
    EXPECT_EQ(digest_text(doc),
              R"({"version_control":{"time":"t","date":"d","versionNumber":"7"},"release_markings":[]})");
}

} // namespace
} // namespace mkw::json
