/*
 * Builds, once per process, a table of broken variants of the example configuration, each paired
 * with the one problem the loader is expected to report for it: its path in the file, its message
 * and its severity. Rows hold a function rather than bytes, so a variant is made only when a test
 * asks for it. There are two ways to make one. exampleWith parses the example, lets a lambda edit
 * the tree and writes it back in saved form. exampleReplacing swaps text in the raw bytes, so a
 * fault can be written exactly as given, such as a member given twice or a number written 3.0.
 * Every helper starts from the text cached by exampleConfiguration, and signedLikeTheExample lets
 * a variant carry a signature computed from its own bytes.
 */
#pragma once
// Broken configurations, each the example with one fault, and the problem the add-in reports for it with its one
// severity. The loader tests, the add-in's log, markwarden-config verify and the JSON Schema all go through this one
// table: verify fails (status 1) exactly on errors, and the schema refuses exactly the errors it can express.

#include "addin/config/problems.hpp"
#include "addin/config/signature.hpp"
#include "addin/config/test_support.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <functional>
#include <string>
#include <vector>

namespace mkw::test {

using addin::ProblemSeverity;

// Returns the example file's text, read from disk on the first call only. The function-local
// static is initialised once, even with concurrent callers, and lives to the end of the program,
// so the returned reference never dangles and every later call costs nothing.
inline const std::string& exampleConfiguration()
{
    // MKW_SOURCE_DIR is joined to the literal at compile time, so it must expand to a string
    // literal.
    static const std::string text = readFile(MKW_SOURCE_DIR "/examples/markwarden.json");
    return text;
}

// One row of the table: a named way to damage the example, and the single problem that damage is
// expected to produce. Tests compare severity, path and text exactly, so a change to a loader
// message must be matched here.
struct BrokenConfiguration {
    std::string name;
    std::function<std::string()> make; // the file's bytes, before signing
    // Whether the problem is an error or only a warning. The schemaRefuses member below may be
    // true only when this is error.
    ProblemSeverity severity;
    // Where the problem is, written as section and member names joined by dots, with list
    // positions counted from 0 in brackets, for example "classifications[3].color".
    std::string path;
    // The message expected for that path, compared word for word.
    std::string text;
    // The JSON Schema refuses the file too. Only an error can be refused: a warning passes the schema as it passes
    // verify. The schema cannot see references, names repeated in a list, members given twice.
    bool schemaRefuses;
};

// The example, changed by edit, in the saved form.
inline std::string exampleWith(const std::function<void(json::Value&)>& edit)
{
    // Parses a fresh tree on every call, so the edit never touches the cached text that the other
    // rows start from.
    json::Value document = json::parse_file_bytes(exampleConfiguration());
    // The edit may change members, replace sections or replace the whole document, as the first
    // row does.
    edit(document);
    // The edited tree goes back to text in the saved form. So a row made this way differs from the
    // example wherever that form differs from how the example is written, not only where the edit
    // changed it.
    return json::saved_text(document);
}

// The example with one text replaced (its first occurrence).
inline std::string exampleReplacing(const std::string& from, const std::string& to)
{
    // A copy: replacing in place here would damage the cached example for every later row.
    std::string text = exampleConfiguration();
    // Only the first occurrence is replaced, so `from` must be chosen to pick the intended spot.
    // If `from` is not found, find returns npos and replace throws std::out_of_range, so a
    // mistyped row fails loudly instead of quietly yielding the undamaged example.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The bytes with the example's signature replaced by their own digest (the default framing texts).
inline std::string signedLikeTheExample(std::string bytes)
{
    // The signature text is taken from the example's version_control.signature member. That same
    // text must occur in `bytes`, or the replace below throws, as in exampleReplacing.
    const std::string old = json::parse_file_bytes(exampleConfiguration()).get_string("version_control.signature");
    // All arguments are evaluated before replace runs, so the digest is computed over the bytes
    // that still hold the example's old signature. The new digest is then put where the old one
    // stood, and configDigest is given a default SignatureFrame.
    bytes.replace(bytes.find(old), old.size(), addin::configDigest(bytes, addin::SignatureFrame{}));
    return bytes;
}

// Builds a JSON array of texts in the order given; an empty list gives an empty array. Used both
// for "as" lists and for font style lists.
inline json::Value markingList(std::initializer_list<const char*> entries)
{
    // Starts as an empty array so that append adds each text at the next position.
    json::Value list = json::Value::array();
    for (const char* entry : entries)
        list.append(entry);
    return list;
}

// Shared by all five rows whose header name breaks the name rules, so each of those rows expects
// the same message.
inline constexpr const char* kNoHeaderName = "not a mail header name: a name is printable ASCII without blanks or "
                                             "\":\", and every send would drop the marking header";

// Shared by the rows that use a header name relays remove ("Bcc") or write ("return-path"); those
// rows expect one message.
inline constexpr const char* kRelayHeader = "a header mail relays remove or write themselves on the way: the marking "
                                            "header would not reach the recipient as sent";

// Expected as a warning, not an error, for a classification name containing "&". That row has
// schemaRefuses false, because only errors can be refused by the schema.
inline constexpr const char* kSpreadsheetCode = "\"&\" starts a code in a spreadsheet's headers and footers (\"&D\" "
                                                "prints the date): the sheets show another marking than the mails and "
                                                "the documents";

// Returns the shared table of rows. Each row changes exactly one thing in the example, so its
// problem is expected to be the only one the loader reports.
inline const std::vector<BrokenConfiguration>& brokenConfigurations()
{
    using json::Value;
    // Short names keep each row on few lines; severity is the third value of every row.
    const auto error = ProblemSeverity::error;
    const auto warning = ProblemSeverity::warning;
    // Built once on the first call. The make lambdas are stored, not run, so the example file is
    // read only when a test first calls make or the cached text.
    static const std::vector<BrokenConfiguration> table{
        {"no sections but the version",
         [] {
             // The whole document is replaced by an object holding only version_control. The
             // expected problem is then the first missing section, markwarden_control.
             return exampleWith([](Value& d) {
                 // The section is copied by value before the next line. That line replaces the
                 // document, which destroys the object the returned pointer points into; holding
                 // the pointer instead would leave it dangling.
                 Value control = *d.get_object("version_control");
                 d = Value::object();
                 d.put("version_control", std::move(control));
             });
         },
         error, "markwarden_control", "missing: the section is not loaded", true},
        {"section of the wrong kind",
         [] { return exampleWith([](Value& d) { d.put("word_document_control", Value::array()); }); }, error,
         "word_document_control", "not an object: the section is not loaded", true},
        {"no classification", [] { return exampleWith([](Value& d) { d.put("classifications", Value::array()); }); },
         error, "classifications", "empty: there is no classification to choose", true},
        {"classification that is no object",
         [] { return exampleWith([](Value& d) { d.get_array("classifications")->replace_at(1, "INTERNAL"); }); }, error,
         "classifications[1]", "not an object", true},
        {"unreadable colour", [] { return exampleReplacing("\"clRed\"", "\"clNoSuchColour\""); }, error,
         "classifications[3].color", "unreadable colour \"clNoSuchColour\"", true},
        {"missing colour",
         [] { return exampleWith([](Value& d) { d.get_array("classifications")->at(1).remove("color"); }); }, error,
         "classifications[1].color", "missing", true},
        {"level that is no number",
         [] { return exampleReplacing("\"class-level\": \"2\"", "\"class-level\": \"two\""); }, error,
         "classifications[2].class-level", "not a whole number", true},
        {"sensitivity out of range", [] { return exampleReplacing("\"sensitivity\": 2", "\"sensitivity\": 5"); }, error,
         "classifications[2].sensitivity", "not a sensitivity: 0 normal, 1 personal, 2 private or 3 confidential",
         true},
        {"missing font object",
         [] {
             // Removes one whole font object from the formatting section, so the problem is
             // reported at the removed member's path.
             return exampleWith(
                 [](Value& d) { d.get_object("classification_formatting")->remove("formatTranslation"); });
         },
         error, "classification_formatting.formatTranslation", "missing", true},
        {"font size that is no number",
         [] {
             return exampleWith([](Value& d) {
                 // get_object takes a dotted path and reaches the nested formatClassification
                 // object. Putting a text where a number belongs is expected to read as 0.
                 d.get_object("classification_formatting.formatClassification")->put("fontSize", "large");
             });
         },
         error, "classification_formatting.formatClassification.fontSize", "not a number: read as 0", true},
        {"font styles that are no array",
         [] {
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatReleaseMarking")->put("fontStyle", "bold");
             });
         },
         error, "classification_formatting.formatReleaseMarking.fontStyle", "not an array", true},
        {"no banned file types",
         [] { return exampleWith([](Value& d) { d.get_object("outlook_control")->remove("banned_filetypes"); }); },
         error, "outlook_control.banned_filetypes", "missing", true},
        {"release-as mode without \"as\"",
         [] {
             // Only the switch is turned on, and no entry is given "as". The problem is expected
             // at the first entry, release_markings[0], and not once per entry.
             return exampleWith(
                 [](Value& d) { d.get_object("classification_formatting")->put("requiresRelAs", true); });
         },
         error, "release_markings[0].as", "missing", true},
        {"\"as\" list shorter than the classifications",
         [] {
             // Gives every release marking a full "as" list first, so the only fault left is the
             // shortened one at position 1.
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting")->put("requiresRelAs", true);
                 // Five texts, one per classification in the example.
                 for (Value& entry : d.get_array("release_markings")->items())
                     entry.put("as", markingList({"a0", "a1", "a2", "a3", "a4"}));
                 // With three texts, a0 to a2 cover classifications 0 to 2. Classification 3
                 // ("SECRET") and every one after it has no text, so the expected message names
                 // "SECRET" and the classifications after it.
                 d.get_array("release_markings")->at(1).put("as", markingList({"a0", "a1", "a2"}));
             });
         },
         error, "release_markings[1].as",
         "3 texts for 5 classifications: this entry cannot be part of a marking of \"SECRET\" or the "
         "classifications after it",
         false},
        {"default marking of an unknown classification",
         [] {
             // The default marking is a JSON object held inside a JSON text, so in the file its
             // quotes are written with backslashes. The pattern must match those escaped quotes,
             // which is why it carries \\\" in C++.
             return exampleReplacing("\\\"x-class\\\":\\\"INTERNAL\\\",\\\"x-rel\\\":[]",
                                     "\\\"x-class\\\":\\\"RESTRICTED\\\",\\\"x-rel\\\":[]");
         },
         error, "markwarden_control.default_marking",
         "names the classification code \"RESTRICTED\", which no classification has", false},
        {"quick-select entry with an unknown release code",
         [] { return exampleReplacing("[\\\"DEU\\\",\\\"FRA\\\",\\\"NLD\\\"]", "[\\\"DEU\\\",\\\"ESP\\\"]"); }, error,
         "quickSelect[3].marking", "names the release code \"ESP\", which no release marking has", false},
        {"release group naming no entry",
         [] { return exampleReplacing("\"group\": [\"GERMANY\", \"FRANCE\"", "\"group\": [\"GERMANY\", \"France\""); },
         error, "release_groups[0].group[1]",
         "names no release marking: \"France\" is no entry's \"real\" (names are compared exactly: \"FRANCE\"?)",
         false},
        {"classification code given twice",
         [] { return exampleReplacing("\"x-class\": \"SECRET\"", "\"x-class\": \"confidential\""); }, error,
         "classifications[3].x-class",
         "\"confidential\" is also classifications[2]'s: a marking with this code always reads as the first", false},
        {"release marking name given twice",
         [] { return exampleReplacing("{\"real\": \"FRANCE\"", "{\"real\": \"GERMANY\""); }, error,
         "release_markings[1].real",
         "\"GERMANY\" is also release_markings[0]'s: a release group naming it checks only the first", false},
        {"misspelt member",
         [] {
             // The text that follows is part of the pattern so that the first match is the
             // "enabled" of classifications[2], and not an earlier "enabled".
             return exampleReplacing("\"enabled\": true,\n      \"additional\": \"PERSONNEL\"",
                                     "\"Enabled\": true,\n      \"additional\": \"PERSONNEL\"");
         },
         error, "classifications[2].Enabled", "unknown member, ignored (did you mean \"enabled\"?)", true},
        {"member given twice",
         [] { return exampleReplacing("\"color\": \"clGreen\"", "\"color\": \"clRed\", \"color\": \"clGreen\""); },
         warning, "classifications[0].color", "given more than once: the value given last is used", false},
        {"quoted Boolean", [] { return exampleReplacing("\"admin_mode\": true", "\"admin_mode\": \"false\""); },
         warning, "markwarden_control.admin_mode", "a text: read as false; write true or false without quotes", false},
        {"Boolean that reads as another",
         [] { return exampleReplacing("\"markSubject\": true", "\"markSubject\": \"no\""); }, error,
         "outlook_control.markSubject", "not true or false: read as true", true},
        {"number where a text belongs",
         [] { return exampleReplacing("\"versionNumber\": \"1.4\"", "\"versionNumber\": 1.4"); }, error,
         "version_control.versionNumber", "not a text: read as \"1.4\"", true},
        {"font size with a fraction", [] { return exampleReplacing("\"fontSize\": 10,", "\"fontSize\": 10.5,"); },
         error, "classification_formatting.formatReleaseMarking.fontSize", "not a whole number: read as 11", true},
        {"alignment in capitals",
         [] {
             // "Center" differs from the accepted "center" only in case; the row expects it to be
             // read as left.
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatClassification")->put("paragraphAlignment", "Center");
             });
         },
         error, "classification_formatting.formatClassification.paragraphAlignment",
         "read as left: the alignments are left, right and center, in lower case", true},
        {"unknown font style",
         [] {
             // The style list gets one entry, "Bold", at position 0. It is refused for its case,
             // as the expected path ending in fontStyle[0] shows.
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatClassification")
                     ->put("fontStyle", markingList({"Bold"}));
             });
         },
         error, "classification_formatting.formatClassification.fontStyle[0]",
         "unknown style \"Bold\", ignored (bold, italic, underline or strikeout, in lower case)", true},
        {"eleven quick-select entries",
         [] {
             // Pads the quick-select list to exactly eleven entries. Position 10 is the first one
             // past the ten buttons, and the expected path quickSelect[10] depends on that count.
             return exampleWith([](Value& d) {
                 // A pointer into the document. The list stays owned by `d`, and appends go
                 // straight into it.
                 Value* list = d.get_array("quickSelect");
                 // A copy, not a reference. Appending a reference to an element of the same array
                 // could leave it dangling if the array reallocates while growing.
                 const Value first = list->at(0);
                 // Stops at eleven whatever the example starts with; a list already that long gets
                 // nothing appended.
                 while (list->size() < 11)
                     list->append(first);
             });
         },
         error, "quickSelect[10]", "ignored, as every entry after the tenth: there are ten buttons", true},
        {"empty banned file type", [] { return exampleReplacing("[\"exe\", \"bat\",", "[\"exe\", \"\", \"bat\","); },
         error, "outlook_control.banned_filetypes[1]",
         "empty: it ends the list, and the 5 entries after it are ignored", true},
        {"empty last entry of a group",
         [] { return exampleReplacing("[\"NORWAY\", \"PARTNERS\"]", "[\"NORWAY\", \"\"]"); }, error,
         "release_groups[1].group[1]", "empty: it ends the list", true},
        {"banned file type given twice", [] { return exampleReplacing("\"cmd\", \"js\"", "\"cmd\", \"EXE\""); },
         warning, "outlook_control.banned_filetypes[3]", "given twice", false},
        {"release-as switch in quotes, without \"as\"",
         [] {
             // The switch is given as the text "TRUE" in quotes. The row still expects
             // release_markings[0].as to be missing, which is the same problem as with a real
             // true.
             return exampleWith(
                 [](Value& d) { d.get_object("classification_formatting")->put("requiresRelAs", "TRUE"); });
         },
         error, "release_markings[0].as", "missing", true},
        {"\"as\" outside release-as mode",
         [] {
             return exampleWith([](Value& d) {
                 // Entry 2 gets an "as" list while the switch is left off. This is a warning only:
                 // the list is ignored and nothing is lost.
                 d.get_array("release_markings")->at(2).put("as", markingList({"a0", "a1"}));
             });
         },
         warning, "release_markings[2].as", "ignored: classification_formatting.requiresRelAs is not true", false},
        // A level is recognised only as the plain decimal text of a number from 0 to 2147483647.
        {"negative level", [] { return exampleReplacing("\"class-level\": \"2\"", "\"class-level\": \"-1\""); }, error,
         "classifications[2].class-level", "out of range: a level is a whole number from 0 to 2147483647", true},
        {"level beyond 32 bits",
         [] { return exampleReplacing("\"class-level\": 3,", "\"class-level\": 99999999999,"); }, error,
         "classifications[3].class-level", "out of range: a level is a whole number from 0 to 2147483647", true},
        {"level with a leading zero",
         [] { return exampleReplacing("\"class-level\": \"2\"", "\"class-level\": \"02\""); }, error,
         "classifications[2].class-level", "written \"02\": levels are recognised only in plain decimal, \"2\"", true},
        {"level with a sign", [] { return exampleReplacing("\"class-level\": \"2\"", "\"class-level\": \"+2\""); },
         error, "classifications[2].class-level", "written \"+2\": levels are recognised only in plain decimal, \"2\"",
         true},
        // A mail header's name is printable ASCII without blanks or ":".
        {"header name with blanks and a colon",
         [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"X NWF: Marking\""); }, error,
         "x_header_config.xMarkingName", kNoHeaderName, true},
        {"blank header name", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\" \""); }, error,
         "x_header_config.xMarkingName", kNoHeaderName, true},
        {"header name with a colon", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"X-Marking:\""); },
         error, "x_header_config.xMarkingName", kNoHeaderName, true},
        {"header name beyond ASCII", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"X-M\u00e4rking\""); },
         error, "x_header_config.xMarkingName", kNoHeaderName, true},
        {"header name with a control character",
         [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"X-Marking\\t\""); }, error,
         "x_header_config.xMarkingName", kNoHeaderName, true},
        // Names and codes that entries are told by are never empty.
        {"classification without a name", [] { return exampleReplacing("\"real\": \"SECRET\"", "\"real\": \"\""); },
         error, "classifications[3].real", "empty: a name or code is needed here", true},
        {"classification without a code",
         [] { return exampleReplacing("\"x-class\": \"TOP-SECRET\"", "\"x-class\": \"\""); }, error,
         "classifications[4].x-class", "empty: a name or code is needed here", true},
        {"release marking without a code", [] { return exampleReplacing("\"x-rel\": \"PRT\"", "\"x-rel\": \"\""); },
         error, "release_markings[4].x-rel", "empty: a name or code is needed here", true},
        // A colour number holds red, green and blue: 0 to 0xFFFFFF.
        {"negative colour", [] { return exampleReplacing("\"color\": \"clRed\"", "\"color\": \"-5\""); }, error,
         "classifications[3].color", "colour \"-5\" out of range: a colour number runs from 0 to 0xFFFFFF", true},
        {"colour beyond 24 bits", [] { return exampleReplacing("\"0x8B4513\"", "\"0x1FFFFFF\""); }, error,
         "classifications[1].color", "colour \"0x1FFFFFF\" out of range: a colour number runs from 0 to 0xFFFFFF",
         true},
        {"font colour beyond 24 bits",
         [] { return exampleReplacing("\"fontColor\": \"clGray\"", "\"fontColor\": 16777216"); }, error,
         "classification_formatting.formatTranslation.fontColor",
         "colour \"16777216\" out of range: a colour number runs from 0 to 0xFFFFFF", true},
        // A colour name without red, green and blue of its own draws the marking in its code.
        {"colour that draws nothing", [] { return exampleReplacing("\"color\": \"clRed\"", "\"color\": \"clNone\""); },
         error, "classifications[3].color",
         "colour \"clNone\" has no red, green and blue of its own: the marking is drawn in #FFFFFF (name a colour such "
         "as clRed, or give a number)",
         true},
        {"font colour of the screen's scheme",
         [] { return exampleReplacing("\"fontColor\": \"clGray\"", "\"fontColor\": \"CLHIGHLIGHT\""); }, error,
         "classification_formatting.formatTranslation.fontColor",
         "colour \"CLHIGHLIGHT\" has no red, green and blue of its own: the marking is drawn in #0D0000 (name a colour "
         "such as clRed, or give a number)",
         true},
        // The marking header must reach the wire under its own name.
        {"header name the mail host writes", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"Subject\""); },
         error, "x_header_config.xMarkingName",
         "a header the mail host writes itself: every send would drop the marking header", true},
        {"content header name", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"content-type\""); }, error,
         "x_header_config.xMarkingName",
         "a header the mail host writes itself: every send would drop the marking header", true},
        {"header name too long for a line",
         [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"" + std::string(997, 'X') + "\""); }, error,
         "x_header_config.xMarkingName",
         "997 characters: a mail header name has at most 996, and every send would drop the marking header", true},
        {"header name of the version",
         [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"XMARKWARDENVERSION\""); }, error,
         "x_header_config.xMarkingName",
         "the header of the add-in's version: every send would write the version text in place of the marking", true},
        // Classifications are told apart by their levels, and a sent mail's sensitivity is found by its level.
        {"two classifications of one level",
         [] { return exampleReplacing("\"class-level\": 3,", "\"class-level\": \"2\","); }, error,
         "classifications[3].class-level",
         "\"2\" is also classifications[2]'s: classifications of one level are one to the add-in: a reply may change "
         "either into the other, and a mail of either is sent with the subject and sensitivity of the first",
         false},
        {"levels apart from the positions",
         [] {
             // Gives the classifications levels 0, 10, 20 and so on, in list order, as JSON
             // numbers.
             return exampleWith([](Value& d) {
                 // Start at 0, so classification 0 keeps a level equal to its position and raises
                 // no problem.
                 std::int64_t level = 0;
                 for (Value& c : d.get_array("classifications")->items()) {
                     // Value is built from std::int64_t, so the level is written as a number, not
                     // as a text like the example's "2". The expected problem is the mismatch
                     // between level and position.
                     c.put("class-level", Value(level));
                     // Trace: position 0 gets level 0, which matches. Position 1 gets level 10,
                     // which does not, so the first problem is at classifications[1] with "level
                     // 10" and "position, 1" in its message.
                     level += 10;
                 }
             });
         },
         error, "classifications[1].class-level",
         "level 10 is not the classification's position, 1: with outlook_control.setSensitivityLevel a sent mail "
         "takes the sensitivity of the classification at the position of its level",
         false},
        // The schema's "integer" takes a number with a fraction of zero, which the add-in reads as another text.
        {"sensitivity with a fraction of zero",
         [] { return exampleReplacing("\"sensitivity\": 2", "\"sensitivity\": 2.0"); }, error,
         "classifications[2].sensitivity", "not a whole number", false},
        {"level with a fraction of zero",
         [] { return exampleReplacing("\"class-level\": 3,", "\"class-level\": 3.0,"); }, error,
         "classifications[3].class-level", "written \"3.\": levels are recognised only in plain decimal, \"3\"", false},
        {"colour number with a fraction of zero",
         [] { return exampleReplacing("\"color\": \"255\"", "\"color\": 255.0"); }, error, "classifications[4].color",
         "unreadable colour \"255.\"", false},
        // ... and so does it a number with an exponent.
        {"colour number with an exponent", [] { return exampleReplacing("\"color\": \"255\"", "\"color\": 1e2"); },
         error, "classifications[4].color", "unreadable colour \"100.\"", false},
        {"level with an exponent", [] { return exampleReplacing("\"class-level\": 3,", "\"class-level\": 3e0,"); },
         error, "classifications[3].class-level", "written \"3.\": levels are recognised only in plain decimal, \"3\"",
         false},
        // The schema sees a text where a marking belongs, not what it holds.
        {"marking text that is no JSON object",
         [] { return exampleWith([](Value& d) { d.get_array("quickSelect")->at(0).put("marking", "PUBLIC"); }); },
         error, "quickSelect[0].marking",
         "not a marking text: a JSON object with \"x-class\" and \"x-rel\" is expected", false},
        // null reads as a missing member, which is not what a font colour or an alignment was given.
        {"font colour null",
         [] {
             // Value() is JSON null. The row expects a null font colour to be reported and read as
             // black, not treated as a missing member.
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatTranslation")->put("fontColor", Value());
             });
         },
         error, "classification_formatting.formatTranslation.fontColor", "not a colour: read as black", true},
        {"alignment null",
         [] {
             // Same as above for an alignment: null is expected to be reported as "not a text" and
             // read as left.
             return exampleWith([](Value& d) {
                 // Sets the member to null rather than removing it, so the member is present but
                 // has no usable value.
                 d.get_object("classification_formatting.formatClassification")->put("paragraphAlignment", Value());
             });
         },
         error, "classification_formatting.formatClassification.paragraphAlignment", "not a text: read as left", true},
        // A number beyond the range it is held in is read as another.
        {"font size beyond 32 bits", [] { return exampleReplacing("\"fontSize\": 10,", "\"fontSize\": 99999999999,"); },
         error, "classification_formatting.formatReleaseMarking.fontSize",
         "out of range: read as 2147483647 (a whole number from -2147483648 to 2147483647 is read as written)", true},
        {"font size in a text beyond 64 bits",
         [] { return exampleReplacing("\"fontSize\": 10,", "\"fontSize\": \"9223372036854775808\","); }, error,
         "classification_formatting.formatReleaseMarking.fontSize", "not a number: read as 0", true},
        {"position beyond 64 bits", [] { return exampleReplacing("\"posLeft\": 20", "\"posLeft\": -1e19"); }, error,
         "powerPoint_control.posLeft",
         "out of range: read as -9223372036854775808 (a whole number from -9223372036854775808 to "
         "9223372036854775807 is read as written)",
         true},
        {"number in a text of two signs", [] { return exampleReplacing("\"posLeft\": 20", "\"posLeft\": \"+-20\""); },
         error, "powerPoint_control.posLeft", "not a number: read as 0", true},
        // A text that ends in a line break is not the word it ends with.
        {"Boolean text ending in a line break",
         [] { return exampleReplacing("\"markSubject\": true", "\"markSubject\": \"true\\n\""); }, error,
         "outlook_control.markSubject", "not true or false: read as true", true},
        // Relays remove or write these headers on the way: the marking would not arrive as sent.
        {"header name relays remove", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"Bcc\""); }, error,
         "x_header_config.xMarkingName", kRelayHeader, true},
        {"header name relays write", [] { return exampleReplacing("\"X-Markwarden-Marking\"", "\"return-path\""); },
         error, "x_header_config.xMarkingName", kRelayHeader, true},
        // A spreadsheet's headers take "&" for a code: the sheets would be marked otherwise.
        {"ampersand in a classification's name",
         [] { return exampleReplacing("\"real\": \"SECRET\"", "\"real\": \"R&D ONLY\""); }, warning,
         "classifications[3].real", kSpreadsheetCode, false},
    };
    // A reference to the static table, valid for the rest of the program. Callers iterate over it
    // and call make on each row to get that row's bytes.
    return table;
}

} // namespace mkw::test
