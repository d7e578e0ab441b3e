#pragma once
// Broken configurations, each the example with one fault, and the problem the add-in reports for it. The loader
// tests, the add-in's log, markwarden-config verify and the JSON Schema all go through this one table.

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

inline const std::string& exampleConfiguration()
{
    static const std::string text = readFile(MKW_SOURCE_DIR "/examples/markwarden.json");
    return text;
}

struct BrokenConfiguration {
    std::string name;
    std::function<std::string()> make; // the file's bytes, before signing
    ProblemSeverity severity;
    std::string path;
    std::string text;
    bool schemaRefuses; // the JSON Schema sees the fault too (references and repeated names it cannot see)
};

// The example, changed by edit, in the saved form.
inline std::string exampleWith(const std::function<void(json::Value&)>& edit)
{
    json::Value document = json::parse_file_bytes(exampleConfiguration());
    edit(document);
    return json::saved_text(document);
}

// The example with one text replaced (its first occurrence).
inline std::string exampleReplacing(const std::string& from, const std::string& to)
{
    std::string text = exampleConfiguration();
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The bytes with the example's signature replaced by their own digest (the default framing texts).
inline std::string signedLikeTheExample(std::string bytes)
{
    const std::string old = json::parse_file_bytes(exampleConfiguration()).get_string("version_control.signature");
    bytes.replace(bytes.find(old), old.size(), addin::configDigest(bytes, addin::SignatureFrame{}));
    return bytes;
}

inline json::Value markingList(std::initializer_list<const char*> entries)
{
    json::Value list = json::Value::array();
    for (const char* entry : entries)
        list.append(entry);
    return list;
}

inline const std::vector<BrokenConfiguration>& brokenConfigurations()
{
    using json::Value;
    const auto error = ProblemSeverity::error;
    const auto warning = ProblemSeverity::warning;
    static const std::vector<BrokenConfiguration> table{
        {"no sections but the version",
         [] {
             return exampleWith([](Value& d) {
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
             return exampleWith(
                 [](Value& d) { d.get_object("classification_formatting")->remove("formatTranslation"); });
         },
         error, "classification_formatting.formatTranslation", "missing", true},
        {"font size that is no number",
         [] {
             return exampleWith([](Value& d) {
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
             return exampleWith(
                 [](Value& d) { d.get_object("classification_formatting")->put("requiresRelAs", true); });
         },
         error, "release_markings[0].as", "missing", true},
        {"\"as\" list shorter than the classifications",
         [] {
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting")->put("requiresRelAs", true);
                 for (Value& entry : d.get_array("release_markings")->items())
                     entry.put("as", markingList({"a0", "a1", "a2", "a3", "a4"}));
                 d.get_array("release_markings")->at(1).put("as", markingList({"a0", "a1", "a2"}));
             });
         },
         error, "release_markings[1].as",
         "3 texts for 5 classifications: this entry cannot be part of a marking of \"SECRET\" or the "
         "classifications after it",
         false},
        {"default marking of an unknown classification",
         [] {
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
        {"misspelt member",
         [] {
             return exampleReplacing("\"enabled\": true,\n      \"additional\": \"PERSONNEL\"",
                                     "\"Enabled\": true,\n      \"additional\": \"PERSONNEL\"");
         },
         warning, "classifications[2].Enabled", "unknown member, ignored (did you mean \"enabled\"?)", true},
        {"member given twice",
         [] { return exampleReplacing("\"color\": \"clGreen\"", "\"color\": \"clRed\", \"color\": \"clGreen\""); },
         warning, "classifications[0].color", "given more than once: the value given last is used", false},
        {"quoted Boolean", [] { return exampleReplacing("\"admin_mode\": true", "\"admin_mode\": \"false\""); },
         warning, "markwarden_control.admin_mode", "a text: read as false; write true or false without quotes", true},
        {"alignment in capitals",
         [] {
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatClassification")->put("paragraphAlignment", "Center");
             });
         },
         warning, "classification_formatting.formatClassification.paragraphAlignment",
         "read as left: the alignments are left, right and center, in lower case", true},
        {"unknown font style",
         [] {
             return exampleWith([](Value& d) {
                 d.get_object("classification_formatting.formatClassification")
                     ->put("fontStyle", markingList({"Bold"}));
             });
         },
         warning, "classification_formatting.formatClassification.fontStyle[0]",
         "unknown style \"Bold\", ignored (bold, italic, underline or strikeout, in lower case)", true},
        {"eleven quick-select entries",
         [] {
             return exampleWith([](Value& d) {
                 Value* list = d.get_array("quickSelect");
                 const Value first = list->at(0);
                 while (list->size() < 11)
                     list->append(first);
             });
         },
         warning, "quickSelect[10]", "ignored, as every entry after the tenth: there are ten buttons", true},
    };
    return table;
}

} // namespace mkw::test
