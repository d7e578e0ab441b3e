// docs/markwarden.schema.json, read by python3's jsonschema (the validator editors use), against the examples and
// the table of broken configurations: the schema and markwarden-config verify must agree on each.
#include "addin/config/broken_configurations.hpp"
#include "addin/config/format_check.hpp"
#include "addin/config/test_support.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

const std::string kSchema = MKW_SOURCE_DIR "/docs/markwarden.schema.json";
const std::string kTool = MKW_CONFIG_TOOL;

// Prints "valid" or "invalid: MESSAGE" for each file, one line each.
const char* const kValidate = R"PY(
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)
for path in sys.argv[2:]:
    try:
        document = json.load(open(path, encoding="utf-8"))
    except ValueError as error:
        print("invalid: not JSON:", error)
        continue
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
    print("valid" if not errors else "invalid: " + errors[0].message.replace("\n", " "))
)PY";

std::vector<std::string> validate(const test::TempFolder& folder, const std::vector<std::filesystem::path>& files)
{
    test::writeFile(folder / "validate.py", kValidate);
    std::string command = "/usr/bin/python3 " + test::quoted(folder / "validate.py") + " " + test::quoted(kSchema);
    for (const auto& file : files)
        command += " " + test::quoted(file);
    std::istringstream lines(test::run(command));
    std::vector<std::string> verdicts;
    for (std::string line; std::getline(lines, line);)
        verdicts.push_back(line);
    return verdicts;
}

int verifyStatus(const std::filesystem::path& file)
{
    const int status = std::system((kTool + " verify " + test::quoted(file) + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfigSchema, AcceptsEveryExampleThatVerifyAccepts)
{
    test::TempFolder folder;
    std::vector<std::filesystem::path> examples;
    for (const auto& entry : std::filesystem::directory_iterator(MKW_SOURCE_DIR "/examples"))
        if (entry.path().extension() == ".json") examples.push_back(entry.path());
    ASSERT_GE(examples.size(), 2u);
    const auto verdicts = validate(folder, examples);
    ASSERT_EQ(verdicts.size(), examples.size());
    for (std::size_t i = 0; i < examples.size(); ++i) {
        EXPECT_EQ(verdicts[i], "valid") << examples[i];
        EXPECT_EQ(verifyStatus(examples[i]), 0) << examples[i];
    }
}

// What the add-in reads as written passes both, however it is spelt.
TEST(ConfigSchema, AcceptsWhatVerifyAccepts)
{
    test::TempFolder folder;
    const std::vector<std::string> variants{
        test::exampleReplacing("\"clGreen\"", "\"CLGREEN\""),
        test::exampleReplacing("\"fontSize\": 10,", "\"fontSize\": 10.0,"),
        test::exampleReplacing("\"color\": \"255\"", "\"color\": 16777215"),
        // Levels apart from the positions, while no sensitivity is set by level.
        [] {
            std::string text =
                test::exampleReplacing("\"setSensitivityLevel\": true", "\"setSensitivityLevel\": false");
            return text.replace(text.find("\"class-level\": 4,"), 17, "\"class-level\": 2147483647,");
        }(),
        test::exampleReplacing("\"sensitivity\": 2", "\"sensitivity\": \"+02\""),
        test::exampleReplacing("\"X-Markwarden-Marking\"", "\"X!#$%&'*+-.^_`|~0123456789\""),
        test::exampleReplacing("\"X-Markwarden-Marking\"", "\"" + std::string(996, 'X') + "\""),
        test::exampleReplacing("\"X-Markwarden-Marking\"", "\"X-Subject-Content-Type\""),
        test::exampleReplacing("\"clRed\"", "\"clMedGray\""),
        // Whole numbers at the ends of the range they are held in, and one written with an exponent.
        test::exampleReplacing("\"fontSize\": 10,", "\"fontSize\": 2147483647,"),
        test::exampleReplacing("\"fontSize\": 10,", "\"fontSize\": \"-02147483648\","),
        test::exampleReplacing("\"fontSize\": 10,", "\"fontSize\": 1e1,"),
        test::exampleReplacing("\"posLeft\": 20", "\"posLeft\": -9223372036854775808"),
        test::exampleReplacing("\"posLeft\": 20", "\"posLeft\": \"+9223372036854775807\""),
        // Names that only begin or end like a header relays manage.
        test::exampleReplacing("\"X-Markwarden-Marking\"", "\"X-Bcc\""),
        test::exampleReplacing("\"X-Markwarden-Marking\"", "\"Received-Marking\""),
    };
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        files.push_back(folder / ("variant" + std::to_string(i) + ".json"));
        test::writeFile(files.back(), test::signedLikeTheExample(variants[i]));
    }
    const auto verdicts = validate(folder, files);
    ASSERT_EQ(verdicts.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(verdicts[i], "valid") << i;
        EXPECT_EQ(verifyStatus(files[i]), 0) << i;
    }
}

// One severity for each rule, in both: verify fails exactly on errors, and the schema refuses only errors. A warning
// passes both; an error the schema cannot express (a reference, a repeated name) passes the schema alone.
TEST(ConfigSchema, AgreesWithVerifyOnEveryBrokenConfigurationAndItsSeverity)
{
    test::TempFolder folder;
    const auto& table = test::brokenConfigurations();
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < table.size(); ++i) {
        files.push_back(folder / ("broken" + std::to_string(i) + ".json"));
        test::writeFile(files.back(), test::signedLikeTheExample(table[i].make()));
    }
    const auto verdicts = validate(folder, files);
    ASSERT_EQ(verdicts.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        const bool error = table[i].severity == ProblemSeverity::error;
        EXPECT_TRUE(error || !table[i].schemaRefuses) << "a warning the schema refuses";
        EXPECT_EQ(verdicts[i].starts_with("invalid"), table[i].schemaRefuses) << verdicts[i];
        EXPECT_EQ(verifyStatus(files[i]), error ? 1 : 0);
    }
}

// The member of a document at a path of names and indices ("classifications[0].color"), made when missing.
json::Value& memberAt(json::Value& document, std::string_view path)
{
    json::Value* at = &document;
    while (!path.empty()) {
        const std::size_t end = path.find_first_of(".[");
        if (end != 0) {
            const std::string_view name = path.substr(0, end);
            if (at->member(name) == nullptr) at->put(name, json::Value());
            at = at->member(name);
        }
        if (end == std::string_view::npos) break;
        if (path[end] == '[') {
            const std::size_t close = path.find(']', end);
            at = &at->at(std::stoul(std::string(path.substr(end + 1, close - end - 1))));
            path.remove_prefix(close + 1);
            if (path.starts_with('.')) path.remove_prefix(1);
        } else {
            path.remove_prefix(end + 1);
        }
    }
    return *at;
}

// Every kind of member against every kind of value, one at a time in the minimal example: the format check (what
// verify reports member by member) and the schema refuse the same values. Beyond the schema, as the guide says: a
// number with a fraction of zero or an exponent where the add-in reads the number's text (a colour, a level, a
// sensitivity), which the schema takes for the whole number.
TEST(ConfigSchema, AgreesWithTheFormatCheckOnEveryKindOfValue)
{
    const struct {
        const char* path;
        bool readsTheText;
    } members[] = {
        {"markwarden_control.admin_mode", false},
        {"markwarden_control.default_marking", false},
        {"markwarden_control.form_Layout", false},
        {"classifications[0].real", false},
        {"classifications[0].color", true},
        {"classifications[0].class-level", true},
        {"classifications[0].sensitivity", true},
        {"classification_formatting.formatClassification.fontSize", false},
        {"classification_formatting.formatClassification.fontColor", true},
        {"classification_formatting.formatClassification.paragraphAlignment", false},
        {"classification_formatting.formatClassification.fontStyle", false},
        {"classification_formatting.formatReleaseMarking", false},
        {"quickSelect", false},
        {"x_header_config.xMarkingName", false},
        {"outlook_control.banned_filetypes", false},
        {"powerPoint_control.posLeft", false},
    };
    const std::vector<std::string> wholeWithAPoint{"2.0", "1e2", "1E0", "16777215.0"};
    // Raw JSON values by kind, apart by blanks (a blank in a value is written \u0020).
    std::istringstream table(R"(
        null true false [] ["x"] [""] ["bold"] ["Bold"] {} {"fontStyle":[]}
        0 1 -1 2.5 1e-2 1e30 -1e30 16777215 16777216 2147483647 2147483648 -2147483648 -2147483649
        9223372036854775807 9223372036854775808 -9223372036854775808 -9223372036854775809
        "" "x" "\u0020" "true" "TRUE" "true\n" "no" "0" "2" "+2" "-2" "+-2" "\u00202" "02" "2\n" "1e2"
        "2147483648" "-2147483648" "9223372036854775808" "-9223372036854775808"
        "clRed" "CLRED" "clNone" "0x0000FF" "$FFFFFF" "0x1000000" "-5" "16777216"
        "X-Marking" "Bcc" "RECEIVED" "Content-Type" "X\u0020M" "center" "Center" "\u0000" "{\"x-class\":\"PUBLIC\"}"
    )");
    std::vector<std::string> values(wholeWithAPoint);
    for (std::string value; table >> value;)
        values.push_back(value);

    const std::string minimal = test::readFile(MKW_SOURCE_DIR "/examples/minimal.json");
    struct Case {
        std::string what;
        bool formatRefuses;
        bool beyondTheSchema;
    };
    std::vector<Case> cases;
    std::string documents; // one a line
    for (const auto& member : members) {
        for (const auto& value : values) {
            json::Value document = json::parse_file_bytes(minimal);
            memberAt(document, member.path) = "@value@";
            std::string text = json::saved_text(document);
            text.replace(text.find("\"@value@\""), 9, value);
            ConfigProblems problems;
            checkFormat(json::parse_file_bytes(text), problems);
            const bool beyond =
                member.readsTheText && std::ranges::find(wholeWithAPoint, value) != wholeWithAPoint.end();
            cases.push_back({std::string(member.path) + " = " + value, problems.hasErrors(), beyond});
            documents += text + "\n";
        }
    }
    test::TempFolder folder;
    const auto lines = folder.write("documents.jsonl", documents);
    const auto script = folder.write("validate.py", R"PY(
import json, sys
import jsonschema
validator = jsonschema.Draft7Validator(json.load(open(sys.argv[1])))
for line in open(sys.argv[2], encoding="utf-8"):
    print("invalid" if any(True for _ in validator.iter_errors(json.loads(line))) else "valid")
)PY");
    std::istringstream verdicts(test::run("/usr/bin/python3 " + test::quoted(script) + " " + test::quoted(kSchema) +
                                          " " + test::quoted(lines)));
    std::size_t i = 0;
    for (std::string verdict; std::getline(verdicts, verdict) && i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Beyond the schema, the schema may still refuse it for another reason (a sensitivity of 100).
        if (cases[i].beyondTheSchema)
            EXPECT_TRUE(cases[i].formatRefuses);
        else
            EXPECT_EQ(cases[i].formatRefuses, verdict == "invalid");
    }
    EXPECT_EQ(i, cases.size());
}

} // namespace
} // namespace mkw::addin
