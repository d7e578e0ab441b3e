// Strict and lenient parsing: damaged input, the three lenient outcomes, file decoding, and JSONTestSuite.
#include "support.hpp"

#include "json/parser.hpp"
#include "json/text_decoding.hpp"
#include "json/text_position.hpp"
#include "json/writer.hpp"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace mkw::json {
namespace {

using namespace std::string_literals;
using testing::TempFolder;

// Every text here lacks a complete value, breaks JSON's grammar inside its first value, or uses a
// form JSON does not have (single quotes, bare names, leading zeros, NaN). The strict parser must
// throw ParseError for each, and must never return a null document.
TEST(StrictParse, DamagedDocumentsThrow)
{
    const char* damaged[] = {
        "",
        "   ",
        "{",
        "[1,2",
        R"({"a":1,})",
        "[1,]",
        R"({"a" 1})",
        R"({a:1})",
        R"({'a':1})",
        R"(["abc)",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\u12G4"])",
        "[01]",
        "[-]",
        "[.5]",
        "[1.e]",
        "[1e+]",
        "[+1]",
        "[tru]",
        "[nul]",
        "[NaN]",
        "[Infinity]",
        "[1 2]",
        R"({"a":1 "b":2})",
        "]",
        "\"",
    };
    for (const char* text : damaged) {
        // Names the failing text in the report, since the loop's expectation alone does not say
        // which one failed.
        SCOPED_TRACE(text);
        EXPECT_THROW(parse_strict(text), ParseError);
    }
}

TEST(StrictParse, IgnoresTextAfterTheFirstValue)
{
    // The strict parser stops after the first complete value, so even an unbalanced "{" after it
    // goes unread. Blanks of any kind before the value are skipped.
    EXPECT_EQ(parse_strict(R"({"a":1} trailing {)").AsString(), R"({"a":1})");
    EXPECT_EQ(parse_strict("[1]]").AsString(), "[1]");
    EXPECT_EQ(parse_strict("\r\n\t [true]\r\n").AsString(), "[true]");
}

// A file read as one document refuses whatever follows its value but blanks (a second document, a stray bracket, a
// NUL), and points at it; the strict parser reads the value and leaves the rest.
TEST(FileParse, AFileOfOneDocumentRefusesTextAfterTheValue)
{
    EXPECT_EQ(parse_file_bytes("\r\n\t [true]\r\n", text_after::refused).AsString(), "[true]");
    // Each offset is the first non-blank after the value. In "{\"a\":1} trailing {", the object
    // ends at index 6, a space follows, and 't' is at 8. For the UTF-16 case, the offset 2 counts
    // in the decoded text "[]x", not in the file's bytes.
    const std::pair<std::string, std::size_t> cases[] = {
        {R"({"a":1} trailing {)", 8}, {"[1]]", 3}, {"{}\n{}", 3}, {"{\"a\":1}\0"s, 7}, {"\"x\" \"y\"", 4}, {"1 2", 2},
        {"\xff\xfe[\0]\0x\0"s, 2},
    };
    for (const auto& [bytes, offset] : cases) {
        SCOPED_TRACE(bytes);
        try {
            parse_file_bytes(bytes, text_after::refused);
            ADD_FAILURE() << "parsed";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.reason(), "text after the JSON value");
            EXPECT_EQ(e.offset(), offset);
        }
        std::vector<DuplicateMember> duplicates;
        EXPECT_THROW(parse_file_bytes(bytes, duplicates, text_after::refused), ParseError);
        EXPECT_THROW(parse_signed_form(bytes, text_after::refused), ParseError);
        // Without text_after::refused, the file reader ignores what follows, like the strict
        // parser.
        EXPECT_NO_THROW(parse_file_bytes(bytes));
    }
}

TEST(StrictParse, ReportsWhereTheFaultIs)
{
    try {
        parse_strict(R"({"a":[1,2,}])");
        FAIL() << "no error";
    } catch (const ParseError& e) {
        // In {"a":[1,2,}], index 10 is the '}' where a value should follow the comma, so the
        // offset marks the offending character.
        EXPECT_EQ(e.offset(), 10u);
    }
}

TEST(StrictParse, NestingDepthIsBounded)
{
    // Exactly max_nesting_depth brackets deep is still accepted and written back unchanged.
    const std::string ok = std::string(max_nesting_depth, '[') + std::string(max_nesting_depth, ']');
    EXPECT_EQ(parse_strict(ok).AsString(), ok);
    const std::string deep = std::string(max_nesting_depth + 1, '[') + std::string(max_nesting_depth + 1, ']');
    EXPECT_THROW(parse_strict(deep), ParseError);
    // Opens max_nesting_depth + 1 objects, so objects count toward the same depth as arrays.
    std::string objects;
    for (int i = 0; i <= max_nesting_depth; ++i)
        objects += R"({"a":)";
    EXPECT_THROW(parse_strict(objects), ParseError);
    // A million opening brackets must end in ParseError like any other over-deep text.
    EXPECT_THROW(parse_strict(std::string(1'000'000, '[')), ParseError);
}

TEST(StrictParse, EscapesDecode)
{
    const Value v = parse_strict(R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC\ud83d\ude00", "\u0000"])");
    EXPECT_EQ(v.at(0).string(), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(v.at(1).string(), "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(v.at(2).string(), "\0"s);
}

TEST(LenientParse, ObjectsAndArraysParseStrictlyAndOtherTextHasNoMembers)
{
    const Value marking = parse_lenient(R"({"type": "Normal",   "x-class": "S",   "x-rel":   [],  "app": "Word"})");
    EXPECT_EQ(marking.get_string("x-class"), "S");
    // The compact text drops all spacing. It writes members in its own order, which is neither the
    // input order nor alphabetical, and this expectation pins it.
    EXPECT_EQ(marking.AsString(), R"({"app":"Word","x-class":"S","x-rel":[],"type":"Normal"})");
    EXPECT_TRUE(parse_lenient("  [1]").is_array());

    // Damaged objects and arrays are errors, never a null document.
    for (const char* damaged : {R"({"x-class": "S")", " [1,", "{,}", "\n{\"a\":}"}) {
        SCOPED_TRACE(damaged);
        EXPECT_THROW(parse_lenient(damaged), ParseError);
    }

    // Anything else yields one value without members: every member reads as empty, an array as missing.
    const struct {
        const char* text;
        Kind kind;
    } others[] = {{"", Kind::Null},          {"   ", Kind::Null},       {"hello", Kind::Null},
                  {"IISMC://S", Kind::Null}, {"\"abc", Kind::Null},     {"\"abc\"", Kind::String},
                  {"42", Kind::Integer},     {" true ", Kind::Boolean}, {"null", Kind::Null}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.text);
        const Value v = parse_lenient(other.text);
        EXPECT_EQ(v.kind(), other.kind);
        EXPECT_EQ(v.size(), 0u);
        EXPECT_EQ(v.get_string("x-class"), "");
        EXPECT_EQ(v.get_array("x-rel"), nullptr);
    }
}

// One decoding expectation: the raw file bytes and the UTF-8 text decode_text_file must yield from
// them.
struct DecodingCase {
    const char* name;
    std::string bytes;
    std::string text;
};

TEST(FileDecoding, Utf16Utf8AndWindows1252)
{
    // As these cases show, bytes that are not valid UTF-8 (including overlong forms) are read one
    // character per byte as Windows-1252, even after a UTF-8 mark. UTF-16LE is chosen by its FF FE
    // mark. A lone surrogate is kept in its three-byte form, and a dangling odd byte becomes the
    // replacement character.
    const DecodingCase cases[] = {
        {"plain ASCII", "{\"a\":1}", "{\"a\":1}"},
        {"UTF-8", "\"caf\xc3\xa9 \xe2\x82\xac\"", "\"caf\xc3\xa9 \xe2\x82\xac\""},
        {"UTF-8 with BOM", "\xef\xbb\xbf\"\xc3\xa9\"", "\"\xc3\xa9\""},
        {"Windows-1252", "\"caf\xe9 \x80 \x81\"", "\"caf\xc3\xa9 \xe2\x82\xac \xc2\x81\""},
        {"UTF-8 BOM then Windows-1252", "\xef\xbb\xbf\"\xe9\"", "\"\xc3\xa9\""},
        {"overlong UTF-8 is not UTF-8", "\"\xc0\xaf\"", "\"\xc3\x80\xc2\xaf\""},
        {"UTF-16LE", "\xff\xfe{\0\"\0\xe9\0\"\0:\0\xac\x20}\0"s, "{\"\xc3\xa9\":\xe2\x82\xac}"},
        {"UTF-16LE pair", "\xff\xfe\x3d\xd8\x00\xde"s, "\xf0\x9f\x98\x80"},
        {"UTF-16LE lone surrogate", "\xff\xfe\x3d\xd8x\0"s, "\xed\xa0\xbdx"},
        {"UTF-16LE odd byte",
         "\xff\xfe"
         "a\0b"s,
         "a\xef\xbf\xbd"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_text_file(c.bytes), c.text);
    }
}

TEST(FileDecoding, PerByteFormKeepsEveryByteAsACharacter)
{
    // Each byte becomes its own character, so a two-byte UTF-8 letter becomes two characters of
    // two bytes each. A UTF-8 mark is still dropped, and UTF-16LE is still read by units.
    EXPECT_EQ(decode_text_file_per_byte("\"caf\xc3\xa9\""), "\"caf\xc3\x83\xc2\xa9\"");
    EXPECT_EQ(decode_text_file_per_byte("\xef\xbb\xbf\"\x80\""), "\"\xc2\x80\"");
    EXPECT_EQ(decode_text_file_per_byte("\xff\xfe\xe9\0"s), "\xc3\xa9");
}

TEST(FileParse, ReadsUtf16FilesAndReportsMissingOnes)
{
    TempFolder folder;
    // The astral character becomes a surrogate pair in the file and must come back as one
    // four-byte UTF-8 character.
    const std::string utf16 = testing::utf16le_file(u"{\"name\":\"Zo\u00eb \U0001F600\"}");
    const Value v = parse_file(folder.write("utf16.json", utf16));
    EXPECT_EQ(v.get_string("name"), "Zo\xc3\xab \xf0\x9f\x98\x80");

    // A missing path and a folder both give FileError, while unreadable contents give ParseError,
    // so callers can tell the two apart.
    EXPECT_THROW(parse_file(folder.path() / "missing.json"), FileError);
    EXPECT_THROW(parse_file(folder.path()), FileError);
    EXPECT_THROW(parse_file(folder.write("damaged.json", "{\"a\":")), ParseError);
}

// Texts that JSON's grammar refuses but these rules accept on purpose:
// - raw control characters inside strings, because the compact text writes them raw and must read back;
// - a point without fraction digits ("1.", "2.e3"), because the compact text writes numbers so.
const std::set<std::string> deliberately_accepted = {
    "n_number_-2..json",                          // -2.
    "n_number_0.e1.json",                         // [0.e1]
    "n_number_2.e+3.json",                        // [2.e+3]
    "n_number_2.e-3.json",                        // [2.e-3]
    "n_number_2.e3.json",                         // [2.e3]
    "n_number_real_without_fractional_part.json", // [1.]
    "n_string_unescaped_ctrl_char.json",
    "n_string_unescaped_newline.json",
    "n_string_unescaped_tab.json",
};

// And where text after the first complete value is ignored, as the strict parser does:
const std::set<std::string> accepted_while_text_after_is_ignored = {
    "n_array_comma_after_close.json",      // [""],
    "n_array_extra_close.json",            // ["x"]]
    "n_object_trailing_comment.json",      // {"a":"b"}/**/
    "n_object_trailing_comment_open.json", // {"a":"b"}/**//
    "n_object_trailing_comment_slash_open.json",
    "n_object_trailing_comment_slash_open_incomplete.json",
    "n_object_with_trailing_garbage.json", // {"a": true} "x"
    "n_string_with_trailing_garbage.json", // ""x
    "n_structure_array_trailing_garbage.json",
    "n_structure_array_with_extra_array_close.json",
    "n_structure_close_unopened_array.json", // 1]
    "n_structure_double_array.json",         // [][]
    "n_structure_number_with_trailing_garbage.json",
    "n_structure_object_followed_by_closing_object.json",
    "n_structure_object_with_trailing_garbage.json",
    "n_structure_trailing_#.json",
    "n_multidigit_number_then_00.json", // 123 then NUL
};

TEST(FileParse, ListsRepeatedMemberNamesWithTheirPaths)
{
    std::vector<DuplicateMember> duplicates;
    // Repeats are reported as they are met in the text, so the inner "e" comes before the second
    // "c". The path joins member names with '.' and array indices with [i]. Each repeat of "a" is
    // reported once, and the last value, 3, is kept.
    const std::string text = R"({"a":1,"b":[{"c":1},{"c":2,"d":{"e":1,"e":2},"c":3}],"a":2,"a":3})";
    const Value v = parse_file_bytes(text, duplicates);
    EXPECT_EQ(v.AsString(), parse_file_bytes(text).AsString()); // the same document as without the list
    EXPECT_EQ(v.get_integer("a"), 3);
    std::vector<std::string> paths;
    for (const auto& d : duplicates) {
        paths.push_back(d.path);
        // Each reported offset points at the opening quote of the repeated name.
        EXPECT_EQ(text[d.offset], '"') << d.path;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"b[1].d.e", "b[1].c", "a", "a"}));
    EXPECT_EQ(text.substr(duplicates[1].offset, 4), "\"c\":");

    duplicates.clear();
    parse_file_bytes(R"({"a":{"x":1},"b":{"x":1},"c":[{"x":1},{"x":1}]})", duplicates);
    EXPECT_TRUE(duplicates.empty()); // the same name in different objects is no repetition
}

TEST(TextPosition, CountsLinesAndCharacters)
{
    // Offsets: 'a'=0, '\n'=2, the two-byte character=3..4, 'x'=5, '\r'=6, then the three-byte
    // character=8..10 and 'y'=11. A multibyte character is one column, "\r\n" is one line break,
    // and an offset past the end stops after the last character (3,3).
    const std::string text = "ab\n\xC3\xA4x\r\n\xE2\x82\xACy";
    const std::pair<std::size_t, TextPosition> cases[] = {
        {0, {1, 1}}, {2, {1, 3}}, {3, {2, 1}}, {5, {2, 2}}, {6, {2, 3}}, {8, {3, 1}}, {11, {3, 2}}, {99, {3, 3}},
    };
    for (const auto& [offset, expected] : cases) {
        const TextPosition at = text_position(text, offset);
        EXPECT_EQ(at.line, expected.line) << offset;
        EXPECT_EQ(at.column, expected.column) << offset;
    }
}

TEST(FileParse, SyntaxErrorsSayWhatAndWhere)
{
    const std::string text = "{\n  \"a\": 1\n  \"b\": 2\n}";
    try {
        parse_file_bytes(text);
        FAIL() << "parsed";
    } catch (const ParseError& error) {
        EXPECT_EQ(error.reason(), "expected ',' or '}'");
        const TextPosition at = text_position(text, error.offset());
        EXPECT_EQ(at.line, 3u);
        EXPECT_EQ(at.column, 3u);
    }
}

// The texts of a refused rule that these rules accept, in the given mode of reading what follows the value.
std::set<std::string> accepted_invalid_texts(text_after rest)
{
    // Reads every suite file in both modes. Files starting with "y_" must parse, those starting
    // with "n_" that parse are collected, and files starting with "i_" may go either way.
    const std::filesystem::path folder = MKW_SOURCE_DIR "/tests/data/jsontestsuite/test_parsing";
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::size_t seen = 0;
    std::set<std::string> accepted_invalid;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = testing::read_bytes(entry.path());
        ++seen;
        SCOPED_TRACE(name);
        bool parsed = false;
        try {
            const Value v = parse_file_bytes(bytes, rest);
            parsed = true;
            // Whatever parses writes texts that read back.
            EXPECT_NO_THROW(parse_strict(v.AsString()));
            EXPECT_NO_THROW(parse_strict(saved_text(v)));
            EXPECT_NO_THROW(parse_signed_form(bytes, rest));
        } catch (const ParseError&) {
        }
        if (name.starts_with("y_")) {
            EXPECT_TRUE(parsed);
        }
        if (name.starts_with("n_") && parsed) accepted_invalid.insert(name);
    }
    // Guards against a missing or emptied suite folder making every check pass vacuously.
    EXPECT_GT(seen, 300u);
    return accepted_invalid;
}

TEST(JsonTestSuite, AcceptsEveryValidTextAndRefusesInvalidOnesButTheListedRules)
{
    std::set<std::string> listed = deliberately_accepted;
    listed.insert(accepted_while_text_after_is_ignored.begin(), accepted_while_text_after_is_ignored.end());
    // Equality, not inclusion: a newly accepted invalid text fails the test, and so does one of
    // the listed rules starting to be refused.
    EXPECT_EQ(accepted_invalid_texts(text_after::ignored), listed);
    // A file that must be one document refuses every text with something after its value.
    EXPECT_EQ(accepted_invalid_texts(text_after::refused), deliberately_accepted);
}

} // namespace
} // namespace mkw::json
