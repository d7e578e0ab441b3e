// docs/markwarden.schema.json, read by python3's jsonschema (the validator editors use), against the examples and
// the table of broken configurations: the schema and markwarden-config verify must agree on each.
#include "addin/config/broken_configurations.hpp"
#include "addin/config/test_support.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

const std::string kSchema = MKW_SOURCE_DIR "/docs/markwarden.schema.json";
const std::string kTool = MKW_BINARY_DIR "/src/tools/markwarden-config";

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

} // namespace
} // namespace mkw::addin
