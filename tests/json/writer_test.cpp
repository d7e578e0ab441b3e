// The compact and saved texts, byte for byte: number forms, escaping, member order.
#include "json/name_hash.hpp"
#include "json/parser.hpp"
#include "json/writer.hpp"
#include <gtest/gtest.h>

namespace mkw::json {
namespace {

using namespace std::string_literals;

struct NumberCase {
    const char* input;
    Kind kind;
    const char* written;
    bool reads_back_alike = true;
};

TEST(CompactText, NumberFormsFollowHowTheFileWroteThem)
{
    const NumberCase cases[] = {
        // integers: no point, no exponent
        {"0", Kind::Integer, "0"},
        {"-0", Kind::Integer, "0"},
        {"42", Kind::Integer, "42"},
        {"-17", Kind::Integer, "-17"},
        {"9223372036854775807", Kind::Integer, "9223372036854775807"},
        {"-9223372036854775808", Kind::Integer, "-9223372036854775808"},
        {"9223372036854775808", Kind::Double, "9.22337203685478e+018"}, // past 64 bits: kept as a double
        // fixed point: a point and at most four fraction digits
        {"2.0", Kind::Fixed, "2."},
        {"2.000", Kind::Fixed, "2."},
        {"2.50", Kind::Fixed, "2.5"},
        {"-0.5", Kind::Fixed, "-0.5"},
        {"0.0", Kind::Fixed, "0"},
        {"-0.0", Kind::Fixed, "0"},
        {"0.0001", Kind::Fixed, "0.0001"},
        {"-12.3400", Kind::Fixed, "-12.34"},
        {"10.0", Kind::Fixed, "10."},
        {"922337203685477.5807", Kind::Fixed, "922337203685477.5807"},
        {"922337203685477.5808", Kind::Double, "922337203685478."}, // beyond the fixed range
        {"2.", Kind::Fixed, "2."},                                  // our own written form reads back
        // doubles: an exponent, or five and more fraction digits
        {"1e3", Kind::Double, "1000."},
        {"1E2", Kind::Double, "100."},
        {"1.00000", Kind::Double, "1."},
        {"0.12345", Kind::Double, "0.12345"},
        {"1.23456", Kind::Double, "1.23456"},
        {"0.00001", Kind::Double, "1.e-005"},
        {"0.01234e0", Kind::Double, "1.234e-002"},
        {"0.1234e0", Kind::Double, "0.1234"},
        {"-1.5e-7", Kind::Double, "-1.5e-007"},
        {"1e15", Kind::Double, "1.e+015"},
        {"1e14", Kind::Double, "100000000000000."},
        {"1.5e300", Kind::Double, "1.5e+300"},
        {"3.14159265358979323846", Kind::Double, "3.14159265358979"},
        {"123456.789012", Kind::Double, "123456.789012"},
        // The form is chosen before rounding to 15 digits; the result, too long for a fixed point, reads back
        // as 1.e+015.
        {"999999999999999.9e0", Kind::Double, "1000000000000000.", false},
        {"0.999999999999999999e0", Kind::Double, "1."},
        {"1.7976931348623157e308", Kind::Double, "1.79769313486232e+308"},
        {"-1.79769313486232e+308", Kind::Double, "-1.79769313486232e+308"}, // just above the largest double
        {"5e-324", Kind::Double, "4.94065645841247e-324"},
        {"1e-400", Kind::Double, "0.", false}, // below the smallest double; "0." reads back as the fixed 0
        {"0e0", Kind::Double, "0.", false},
        {"1.e+015", Kind::Double, "1.e+015"}, // our own written form reads back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Value v = parse_strict(c.input);
        EXPECT_EQ(v.kind(), c.kind);
        EXPECT_EQ(v.AsString(), c.written);
        if (c.reads_back_alike) {
            EXPECT_EQ(parse_strict(v.AsString()).AsString(), c.written) << "written form reads back";
        }
    }
}

TEST(CompactText, HugeNumbersAreRefusedNotTurnedIntoInfinity)
{
    EXPECT_THROW(parse_strict("1e400"), ParseError);
    EXPECT_THROW(parse_strict("[-1e99999999999999999999]"), ParseError);
}

TEST(CompactText, StructureHasNoWhitespace)
{
    EXPECT_EQ(parse_strict(" { \"a\" : [ 1 , true , false , null , { } , [ ] ] } ").AsString(),
              R"({"a":[1,true,false,null,{},[]]})");
    EXPECT_EQ(Value::object().AsString(), "{}");
    EXPECT_EQ(Value::array().AsString(), "[]");
}

TEST(CompactText, EscapesOnlyQuoteBackslashSlashAndNul)
{
    Value v = Value::object();
    v.put("s", "a\"b\\c/d\te\nf\x01g\x7f\xc3\xa9h\xf0\x9f\x98\x80i\0j"s);
    EXPECT_EQ(v.AsString(), "{\"s\":\"a\\\"b\\\\c\\/d\te\nf\x01g\x7f\xc3\xa9h\xf0\x9f\x98\x80i\\u0000j\"}"s);
    EXPECT_EQ(parse_strict(v.AsString()), v) << "raw control characters read back";
}

TEST(SavedText, IsAsciiWithFullEscaping)
{
    Value v = Value::object();
    v.put("k/\xc3\xa9", "\b\t\n\f\r\"\\/\x01\x1f\x7f\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\0"s);
    EXPECT_EQ(saved_text(v), R"({"k\/\u00e9":"\b\t\n\f\r\"\\\/\u0001\u001f)"
                             "\x7f"
                             R"(\u00e9\u20ac\ud83d\ude00\u0000"})");
    EXPECT_EQ(parse_strict(saved_text(v)), v);
}

TEST(SavedText, LoneSurrogatesSurviveTheRoundTrip)
{
    const Value v = parse_strict(R"(["\ud800", "\udc00x", "\ud83d\ude00", "\ud800\ud800"])");
    EXPECT_EQ(v.at(2).string(), "\xf0\x9f\x98\x80");
    EXPECT_EQ(saved_text(v), R"(["\ud800","\udc00x","\ud83d\ude00","\ud800\ud800"])");
    EXPECT_EQ(parse_strict(saved_text(v)), v);
}

TEST(MemberOrder, ConfigurationSectionsComeOutInHashOrder)
{
    const char* sections[] = {"excel_control",   "x_header_config",           "crypto_control",
                              "release_groups",  "powerPoint_control",        "outlook_control",
                              "classifications", "classification_formatting", "version_control",
                              "quickSelect",     "markwarden_control",        "word_document_control",
                              "release_markings"};
    // Inserted in reverse and in file order: the written order is the same.
    Value forward = Value::object();
    Value backward = Value::object();
    std::string expected = "{";
    for (const char* s : sections) {
        forward.put(s, 1);
        expected += std::string(expected.size() > 1 ? "," : "") + "\"" + s + "\":1";
    }
    expected += "}";
    for (auto it = std::rbegin(sections); it != std::rend(sections); ++it)
        backward.put(*it, 1);
    EXPECT_EQ(forward.AsString(), expected);
    EXPECT_EQ(backward.AsString(), expected);

    EXPECT_EQ(parse_strict(R"({"versionNumber":"3","date":"2024-01-02","time":"10:00"})").AsString(),
              R"({"time":"10:00","date":"2024-01-02","versionNumber":"3"})");
}

TEST(MemberOrder, HashIsOverUtf16CodeUnitsAndTiesSortByUnits)
{
    EXPECT_EQ(name_hash(""), 0u);
    EXPECT_EQ(name_hash("a"), 97u + 0x9E370001u);
    EXPECT_EQ(name_hash("ab"), (97u + 0x9E370001u) * 129u + 98u + 0x9E370001u);
    // U+00E9 is one unit, U+1F600 two.
    EXPECT_EQ(name_hash("\xc3\xa9"), 0xE9u + 0x9E370001u);
    EXPECT_EQ(name_hash("\xf0\x9f\x98\x80"), (0xD83Du + 0x9E370001u) * 129u + 0xDE00u + 0x9E370001u);

    // Names that collide: "\u0000\u0081" and "\u0001\u0000" (129 + 0x81 - 0x81 ... ) share a hash; the smaller units
    // come first. h(x, y) = (x + K) * 129 + y + K, so (0, 129) and (1, 0) collide.
    const std::string a("\0\xc2\x81", 3);
    const std::string b("\x01\0", 2);
    ASSERT_EQ(name_hash(a), name_hash(b));
    Value v = Value::object();
    v.put(b, 2);
    v.put(a, 1);
    ASSERT_EQ(v.members().size(), 2u);
    EXPECT_EQ(v.members()[0].name, a);
    EXPECT_EQ(v.members()[1].name, b);
    // Above U+FFFF, UTF-16 order differs from UTF-8 byte order: U+1F600 (D83D DE00) sorts before U+FF61.
    EXPECT_FALSE(name_order_less(7, "\xef\xbd\xa1", 7, "\xf0\x9f\x98\x80"));
    EXPECT_TRUE(name_order_less(7, "\xf0\x9f\x98\x80", 7, "\xef\xbd\xa1"));
}

TEST(MemberOrder, DuplicateNamesKeepTheLastValue)
{
    const Value v = parse_strict(R"({"a":1,"b":2,"a":{"x":1},"b":3,"a":"last"})");
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v.get_string("a"), "last");
    EXPECT_EQ(v.get_integer("b"), 3);
    EXPECT_EQ(v.AsString(), parse_strict(R"({"b":3,"a":"last"})").AsString());
}

TEST(DigestBytes, OneQuestionMarkPerUnitAbove127)
{
    EXPECT_EQ(digest_bytes("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f"), "a????\x7f");
}

} // namespace
} // namespace mkw::json
