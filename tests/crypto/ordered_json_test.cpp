/*
 * Builds one nested OrderedJson document and checks both of its serializations byte for byte. It
 * then checks that Python's json module reads back the same members, in insertion order, and that
 * QuoteUnquotedNames turns the compact form into strict JSON. Every test calls Sample() for a
 * fresh copy of the same input. That input covers quote, backslash, CR, LF, tab and control-byte
 * escapes, a raw UTF-8 sequence, an empty string, an empty object, a null array element and a name
 * that is put twice.
 */
#include "cert_test_tools.hpp"
#include "crypto/ordered_json.hpp"

#include <gtest/gtest.h>

namespace mkw {
namespace {

OrderedJson Sample()
{
    auto meta = OrderedJson::Object();
    meta.Put("name", OrderedJson::String("report \"final\".pdf"));
    meta.Put("date", OrderedJson::String(""));
    meta.Put("zeta", OrderedJson::Integer(-5));
    meta.Put("alpha", OrderedJson::Boolean(false));
    // The expected texts show "again" replacing -5 in the third position, not moving to the end.
    meta.Put("zeta", OrderedJson::String("again")); // a repeated name keeps its place
    auto list = OrderedJson::Array();
    list.Append(OrderedJson::Integer(1));
    list.Append(OrderedJson());
    // The hyphen matters: CompactUnquoted quotes this name while leaving every other name in the
    // sample bare.
    meta.Put("list-x", list);
    auto doc = OrderedJson::Object();
    doc.Put("meta", meta);
    doc.Put("Issuer", OrderedJson::String("a\r\nb\t\x01\\ \xc3\xa9"));
    doc.Put("empty", OrderedJson::Object());
    doc.Put("IsSelfSigned", OrderedJson::Boolean(true));
    return doc;
}

TEST(OrderedJson, HumanReadableLayout)
{
    // The layout is CRLF line ends, one tab per nesting level, ": " after names, no trailing comma
    // and an empty object as "{}" on one line.
    EXPECT_EQ(Sample().HumanReadable(), "{\r\n"
                                        "\t\"meta\": {\r\n"
                                        "\t\t\"name\": \"report \\\"final\\\".pdf\",\r\n"
                                        "\t\t\"date\": \"\",\r\n"
                                        "\t\t\"zeta\": \"again\",\r\n"
                                        "\t\t\"alpha\": false,\r\n"
                                        "\t\t\"list-x\": [\r\n"
                                        "\t\t\t1,\r\n"
                                        "\t\t\tnull\r\n"
                                        "\t\t]\r\n"
                                        "\t},\r\n"
                                        "\t\"Issuer\": \"a\\r\\nb\\t\\u0001\\\\ \xc3\xa9\",\r\n"
                                        "\t\"empty\": {},\r\n"
                                        "\t\"IsSelfSigned\": true\r\n"
                                        "}");
    // The compact form has no whitespace at all, and string values keep their quotes even where
    // names lose theirs.
    EXPECT_EQ(Sample().CompactUnquoted(),
              "{meta:{name:\"report \\\"final\\\".pdf\",date:\"\",zeta:\"again\",alpha:false,\"list-x\":[1,null]},"
              "Issuer:\"a\\r\\nb\\t\\u0001\\\\ \xc3\xa9\",empty:{},IsSelfSigned:true}");
}

// Python's reader sees the same members in the same order and the same values.
TEST(OrderedJson, PythonReadsTheHumanReadableText)
{
    test::TempFolder folder;
    test::WriteFileText(folder / "doc.json", Sample().HumanReadable());
    const std::string out = test::RunPython(folder, R"PY(
import json, sys
doc = json.loads(open(sys.argv[1], encoding='utf-8').read(), object_pairs_hook=lambda p: p)
print(json.dumps(doc, ensure_ascii=True))
)PY",
                                            "'" + (folder / "doc.json").string() + "'");
    // The empty object shows as [] because the hook turns it into an empty pair list.
    EXPECT_EQ(out, "[[\"meta\", [[\"name\", \"report \\\"final\\\".pdf\"], [\"date\", \"\"], [\"zeta\", \"again\"], "
                   "[\"alpha\", false], [\"list-x\", [1, null]]]], [\"Issuer\", \"a\\r\\nb\\t\\u0001\\\\ \\u00e9\"], "
                   "[\"empty\", []], [\"IsSelfSigned\", true]]");
}

} // namespace
} // namespace mkw

namespace mkw {
namespace {

TEST(OrderedJson, UnquotedNamesAreQuotedForAStrictReader)
{
    EXPECT_EQ(QuoteUnquotedNames(Sample().CompactUnquoted()),
              "{\"meta\":{\"name\":\"report \\\"final\\\".pdf\",\"date\":\"\",\"zeta\":\"again\",\"alpha\":false,"
              "\"list-x\":[1,null]},\"Issuer\":\"a\\r\\nb\\t\\u0001\\\\ \xc3\xa9\",\"empty\":{},"
              "\"IsSelfSigned\":true}");
    // Spaces before the colon do not stop quoting. Text inside string values, such as "{e:1}", and
    // names already quoted are left alone.
    EXPECT_EQ(QuoteUnquotedNames("{ a_1 : [true, {b:null}], \"c:d\":\"{e:1}\"}"),
              "{ \"a_1\" : [true, {\"b\":null}], \"c:d\":\"{e:1}\"}");
    // An escaped quote does not end the string, so nothing inside it is rewritten. The missing
    // closing brace is kept as it is.
    EXPECT_EQ(QuoteUnquotedNames("{\"x\\\"\":1"), "{\"x\\\"\":1");
    // A string cut off after a backslash is returned unchanged rather than read past its end.
    EXPECT_EQ(QuoteUnquotedNames("\"unterminated\\"), "\"unterminated\\");
}

} // namespace
} // namespace mkw
