// Typed member reads with their coercions, member writes and array operations.
#include "json/errors.hpp"
#include "json/parser.hpp"
#include "json/value.hpp"
#include <gtest/gtest.h>
#include <limits>

namespace mkw::json {
namespace {

// One document holding a member of every kind; each row reads one member with every typed read.
const char* const coercion_document = R"({
  "str": "text", "empty": "", "strTrue": "TRUE", "strFalse": "false", "strFalseMixed": "FaLsE", "strNo": "no",
  "strInt": "-42", "strPlusInt": "+7", "strIntBlank": " 42", "strIntTail": "42x", "strHuge": "99999999999999999999",
  "strFloat": "2.5", "strHex": "0x10",
  "int": 12, "zero": 0, "neg": -3,
  "fixed": 2.50, "fixedHalf": -2.5, "fixedSmall": 0.4999, "fixedZero": 0.0,
  "dbl": 1e3, "dblHalf": 2.5e0, "dblHuge": 1e300, "dblNegHuge": -1e300, "dblTiny": 1e-300,
  "yes": true, "no": false, "nothing": null,
  "obj": {"a": 1}, "emptyObj": {}, "arr": [1, "x"], "emptyArr": []
})";

// One row per member name of the coercion document, with what each of the three typed reads must
// return for it; the row named "missing" has no member and shows the result of reading an absent
// name.
struct CoercionCase {
    const char* name;
    const char* as_string;
    // Going by the rows, the empty string, zero, false, null, an absent member and "false" in any
    // letter case read false; every other string, "no" included, and even empty objects and arrays
    // read true.
    bool as_boolean;
    // Going by the rows, a string converts only when it is wholly a signed decimal that fits 64
    // bits; otherwise it reads 0. Fixed and double numbers round half away from zero, so -2.5
    // gives -3, and doubles past the range clamp to the int64 limits.
    std::int64_t as_integer;
};

TEST(MemberReads, CoerceEveryKind)
{
    const CoercionCase cases[] = {
        {"str", "text", true, 0},
        {"empty", "", false, 0},
        {"strTrue", "TRUE", true, 0},
        {"strFalse", "false", false, 0}, // "false" reads as false, in any letter case
        {"strFalseMixed", "FaLsE", false, 0},
        {"strNo", "no", true, 0},
        {"strInt", "-42", true, -42},
        {"strPlusInt", "+7", true, 7},
        {"strIntBlank", " 42", true, 0}, // not wholly an integer
        {"strIntTail", "42x", true, 0},
        {"strHuge", "99999999999999999999", true, 0},
        {"strFloat", "2.5", true, 0},
        {"strHex", "0x10", true, 0},
        {"int", "12", true, 12},
        {"zero", "0", false, 0},
        {"neg", "-3", true, -3},
        {"fixed", "2.5", true, 3}, // rounded half away from zero
        {"fixedHalf", "-2.5", true, -3},
        {"fixedSmall", "0.4999", true, 0},
        {"fixedZero", "0", false, 0},
        {"dbl", "1000.", true, 1000},
        {"dblHalf", "2.5", true, 3},
        {"dblHuge", "1.e+300", true, std::numeric_limits<std::int64_t>::max()}, // clamped
        {"dblNegHuge", "-1.e+300", true, std::numeric_limits<std::int64_t>::min()},
        {"dblTiny", "1.e-300", true, 0},
        {"yes", "true", true, 0},
        {"no", "false", false, 0},
        {"nothing", "", false, 0},
        {"obj", R"({"a":1})", true, 0},
        {"emptyObj", "{}", true, 0},
        {"arr", R"([1,"x"])", true, 0},
        {"emptyArr", "[]", true, 0},
        {"missing", "", false, 0},
    };
    // The document stays const, so these rows also show that typed reads never add the members
    // they look up.
    const Value doc = parse_strict(coercion_document);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Non-strings come back in their compact written form, so 1e3 reads "1000." and 2.50 reads
        // "2.5", as the writer tests expect.
        EXPECT_EQ(doc.get_string(c.name), c.as_string);
        EXPECT_EQ(doc.get_boolean(c.name), c.as_boolean);
        EXPECT_EQ(doc.get_integer(c.name), c.as_integer);
    }
    // get_object and get_array return a pointer only when the member has exactly that kind; any
    // other kind, or a missing member, gives nullptr.
    EXPECT_NE(doc.get_object("obj"), nullptr);
    EXPECT_EQ(doc.get_object("arr"), nullptr);
    EXPECT_EQ(doc.get_object("missing"), nullptr);
    EXPECT_NE(doc.get_array("arr"), nullptr);
    EXPECT_EQ(doc.get_array("obj"), nullptr);
    EXPECT_EQ(doc.get_array("str"), nullptr);
}

TEST(MemberReads, DottedPathsWalkNestedObjects)
{
    const Value doc = parse_strict(R"({"version_control":{"signature":"AB12","inner":{"n":5}},"ECC":{"myCert":"me"},
                                      "list":[{"a":1}],"dotted.name":1})");
    EXPECT_EQ(doc.get_string("version_control.signature"), "AB12");
    EXPECT_EQ(doc.get_integer("version_control.inner.n"), 5);
    EXPECT_EQ(doc.get_string("ECC.myCert"), "me");
    // myCert holds a string, so the walk cannot go one name deeper and the read falls back to the
    // empty result.
    EXPECT_EQ(doc.get_string("ECC.myCert.deeper"), "");
    EXPECT_EQ(doc.get_string("list.a"), ""); // paths do not enter arrays
    EXPECT_EQ(doc.get_string("nothing.here"), "");
    // member() takes the name whole, while find() splits it at dots and so looks for a member
    // "dotted", which is absent.
    EXPECT_EQ(doc.member("dotted.name")->integer(), 1); // exact names, dots included, through member()
    EXPECT_EQ(doc.find("dotted.name"), nullptr);
    // Reads on a value that is not an object find nothing.
    EXPECT_EQ(Value("text").get_string("a"), "");
    EXPECT_EQ(Value().get_object("a"), nullptr);
}

TEST(MemberWrites, PutReplaceAndRemoveKeepHashOrder)
{
    Value doc = parse_strict(R"({"version_control":{"versionNumber":"3","signature":"X","date":"d","time":"t"}})");
    Value* vc = doc.get_object("version_control");
    ASSERT_NE(vc, nullptr);
    EXPECT_TRUE(vc->remove("signature"));
    EXPECT_FALSE(vc->remove("signature"));
    // Members come out in name-hash order and not in file order, so the three that remain are
    // written as time, date, versionNumber.
    EXPECT_EQ(doc.AsString(), R"({"version_control":{"time":"t","date":"d","versionNumber":"3"}})");

    Value marking = parse_lenient(R"({"type": "Normal",   "x-class": "S", "x-rel":   ["A", "B"],  "app": ""})");
    marking.put("app", "email");
    // put returns a reference to the stored value, so the chained put writes into the new nested
    // object.
    marking.put("extra", Value::object()).put("inner", "v");
    EXPECT_EQ(marking.get_string("app"), "email");
    EXPECT_EQ(marking.get_string("extra.inner"), "v");
    // Four original members plus "extra": put on the existing "app" replaced its value rather than
    // adding a second one.
    EXPECT_EQ(marking.size(), 5u);
    // Rebuilt in another insertion order, the document is equal and writes the same text.
    Value rebuilt = Value::object();
    for (const char* name : {"extra", "x-rel", "app", "x-class", "type"})
        rebuilt.put(name, *marking.member(name));
    // Equality and written text do not depend on the order in which members were put.
    EXPECT_EQ(rebuilt, marking);
    EXPECT_EQ(rebuilt.AsString(), marking.AsString());

    Value array = Value::array();
    // Member writes on any value that is not an object throw TypeError instead of turning it into
    // an object.
    EXPECT_THROW(array.put("a", 1), TypeError);
    EXPECT_THROW(array.remove("a"), TypeError);
    Value text("x");
    EXPECT_THROW(text.put("a", 1), TypeError);
}

TEST(Arrays, ElementOperations)
{
    Value doc = parse_strict(R"({"keywords":["alpha","","gamma",7,{"a":1}]})");
    Value* keywords = doc.get_array("keywords");
    ASSERT_NE(keywords, nullptr);
    EXPECT_EQ(keywords->size(), 5u);
    EXPECT_EQ(keywords->string_at(0), "alpha");
    EXPECT_EQ(keywords->string_at(1), ""); // an empty element reads like the end
    // string_at converts elements as get_string does: 7 reads "7" and the object reads as its
    // compact text.
    EXPECT_EQ(keywords->string_at(3), "7");
    EXPECT_EQ(keywords->string_at(4), R"({"a":1})");
    // Index 5 equals the size; string_at returns "" past the end where at() throws.
    EXPECT_EQ(keywords->string_at(5), "");
    EXPECT_EQ(keywords->string_at(1000), "");

    keywords->append("delta");
    // Erasing index 1 shifts the later elements down, so alpha, "", gamma, 7, {a}, delta becomes
    // alpha, gamma, 7, {a}, delta and index 2 now holds the 7 that replace_at overwrites.
    keywords->erase_at(1);
    keywords->replace_at(2, "seven");
    std::vector<std::string> seen;
    for (const Value& item : keywords->items())
        seen.push_back(item.as_string());
    EXPECT_EQ(seen, (std::vector<std::string>{"alpha", "gamma", "seven", R"({"a":1})", "delta"}));
    EXPECT_EQ(doc.AsString(), R"({"keywords":["alpha","gamma","seven",{"a":1},"delta"]})");

    // After the edits the size is 5 again, so index 5 lies past the end for erase_at, replace_at
    // and at.
    EXPECT_THROW(keywords->erase_at(5), std::out_of_range);
    EXPECT_THROW(keywords->replace_at(5, 1), std::out_of_range);
    EXPECT_THROW(keywords->at(5), std::out_of_range);
    EXPECT_THROW(doc.append(1), TypeError);
    EXPECT_THROW(doc.string_at(0), TypeError);
    // Unlike append and string_at, items() on an object throws nothing and yields an empty range.
    EXPECT_TRUE(doc.items().empty());
}

TEST(Values, ExactKindAccessorsRefuseOtherKinds)
{
    EXPECT_THROW(Value(1).string(), TypeError);
    EXPECT_THROW(Value("1").integer(), TypeError);
    EXPECT_THROW(Value(true).number(), TypeError);
    // Fixed{25000} reads as 2.5, so a Fixed holds its value scaled by 10000, keeping four fraction
    // digits; Fixed{-5000} below writes as -0.5.
    EXPECT_EQ(Value(Fixed{25000}).number(), 2.5);
    // A double Value must be finite; infinity and NaN are refused when the Value is built.
    EXPECT_THROW(Value{std::numeric_limits<double>::infinity()}, std::invalid_argument);
    EXPECT_THROW(Value{std::numeric_limits<double>::quiet_NaN()}, std::invalid_argument);
    EXPECT_EQ(Value(Fixed{-5000}).AsString(), "-0.5");
    EXPECT_EQ(Value(0.1).AsString(), "0.1");
}

} // namespace
} // namespace mkw::json
