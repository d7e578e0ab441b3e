/*
 * Tests the marking JSON writer. getXJSONStrFromRelForm emits a fixed spaced layout of "type",
 * "x-class", "x-rel" and "app". The class code comes from the selected classification, the release
 * codes from the checked entries in list order, and "app" from the host through appValueFor.
 * Beyond exact string compares, readBackWithPython runs python3's json module over the written
 * texts, which checks that codes needing JSON escaping still come back unchanged.
 */
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_json.hpp"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// One writer case: the release indexes to check, the host name to put in format.app, and the exact
// text expected.
struct JsonCase {
    std::vector<std::size_t> checked;
    std::string app;
    std::string expected;
};

// A host outside the four names gives an empty "app", and that includes "" and even "email". The
// string compare also pins the spacing.
TEST(MarkingJsonWriter, WritesTheFixedFormForEveryHostAndReleaseCount)
{
    const JsonCase cases[] = {
        {{}, "Outlook", R"({"type": "Normal",   "x-class": "R",   "x-rel":   [],  "app": "email"})"},
        {{2}, "Word", R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XGBR"],  "app": "Word"})"},
        {{0, 3}, "Excel", R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XAUS", "XUSA"],  "app": "Excel"})"},
        {{1}, "PowerPoint", R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XCAN"],  "app": "PowerPoint"})"},
        {{}, "", R"({"type": "Normal",   "x-class": "R",   "x-rel":   [],  "app": ""})"},
        {{}, "email", R"({"type": "Normal",   "x-class": "R",   "x-rel":   [],  "app": ""})"},
    };
    for (const auto& c : cases) {
        MarkingSetup s;
        s.format.app = c.app;
        s.form.selectClassification(1);
        for (std::size_t i : c.checked)
            s.form.setRelChecked(i, true);
        EXPECT_EQ(s.form.getXJSONStrFromRelForm(), c.expected);
    }
    // No classification is selected here. The release list alone still comes out, comma-and-space
    // separated, while the full writer throws MarkingError.
    MarkingSetup s;
    s.form.setRelChecked(0, true);
    s.form.setRelChecked(1, true);
    EXPECT_EQ(s.form.relMarkingsToXJSONStr(), R"("XAUS", "XCAN")");
    EXPECT_THROW(s.form.getXJSONStrFromRelForm(), MarkingError);
}

// Reading back is case-sensitive and takes "email" rather than "Outlook". Any other value gives
// "".
TEST(MarkingJsonWriter, AppValuesForEveryHost)
{
    EXPECT_EQ(appValueFor(TApp::Outlook), "email");
    EXPECT_EQ(appValueFor(TApp::Word), "Word");
    EXPECT_EQ(appValueFor(TApp::Excel), "Excel");
    EXPECT_EQ(appValueFor(TApp::PowerPoint), "PowerPoint");
    EXPECT_EQ(hostForAppValue("email"), "Outlook");
    EXPECT_EQ(hostForAppValue("Excel"), "Excel");
    EXPECT_EQ(hostForAppValue("Outlook"), "");
    EXPECT_EQ(hostForAppValue("word"), "");
}

// python3's json module reads every text back; it prints the members it found, one line per text.
std::vector<std::string> readBackWithPython(const std::vector<std::string>& texts, const std::filesystem::path& dir)
{
    const auto input = dir / "markings.txt";
    {
        // Binary mode keeps each '\n' as written. The inner block closes the stream, so the file
        // is complete before python3 reads it.
        std::ofstream out(input, std::ios::binary);
        for (const auto& t : texts)
            out << t << '\n';
    }
    // The script splits on '\n' only and drops the empty piece after the last text. ensure_ascii
    // makes the printout pure ASCII, so it compares with the raw-string expectations.
    const std::string script =
        "import json,sys\n"
        "for line in open(sys.argv[1], encoding='utf-8', newline='\\n').read().split('\\n')[:-1]:\n"
        "    v = json.loads(line)\n"
        "    print(json.dumps([v['type'], v['x-class'], v['x-rel'], v['app']], ensure_ascii=True))\n";
    const auto scriptFile = dir / "read.py";
    std::ofstream(scriptFile) << script;
    // stderr goes into the pipe, so a python traceback turns up as lines, fails the count
    // assertion and is printed with it.
    const std::string command = "/usr/bin/python3 " + scriptFile.string() + " " + input.string() + " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    // If the pipe cannot be opened the result is empty, and the callers' size assertions fail.
    if (!pipe) return lines;
    char buffer[4096];
    std::string line;
    // Each fgets call reads at most 4095 characters, so a long line is gathered across calls until
    // its '\n'. A final piece without '\n' is dropped.
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    pclose(pipe);
    return lines;
}

// Class codes with quotes, backslashes, control characters and non-ASCII bytes, plus an empty
// release code. What python reads must match the codes exactly.
TEST(MarkingJsonWriter, AwkwardCodesGiveValidJsonThatReadsBackToTheSameCodes)
{
    MarkingSetup s;
    s.form.clearClassifications();
    s.form.addClassification({"Q", "", 0, true, "", "", "", "a\"b\\c", "1", "1"});
    s.form.addClassification({"C", "", 0, true, "", "", "", std::string("\x01\t\n\r\b\f/\x1f", 8), "1", "1"});
    s.form.addClassification({"U", "", 0, true, "", "", "", "\xC3\xA9\xE2\x82\xAC", "1", "1"});
    s.form.clearReleaseMarkings();
    s.form.addReleaseMarking({"A", "", "", "", "\"", std::nullopt});
    s.form.addReleaseMarking({"B", "", "", "", "\\u0041", std::nullopt});
    s.form.addReleaseMarking({"C", "", "", "", "", std::nullopt});

    std::vector<std::string> texts;
    for (int k = 0; k < 3; ++k) {
        s.form.selectClassification(k);
        s.form.uncheckAllReleases();
        for (std::size_t i = 0; i < 3; ++i)
            s.form.setRelChecked(i, k >= 1 || i == 0);
        texts.push_back(s.form.getXJSONStrFromRelForm());
    }
    const auto lines = readBackWithPython(texts, s.dir.path());
    ASSERT_EQ(lines.size(), 3u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0], R"(["Normal", "a\"b\\c", ["\""], "email"])");
    EXPECT_EQ(lines[1], R"(["Normal", "\u0001\t\n\r\b\f/\u001f", ["\"", "\\u0041", ""], "email"])");
    EXPECT_EQ(lines[2], R"(["Normal", "\u00e9\u20ac", ["\"", "\\u0041", ""], "email"])");
}

// The fixture's ordinary codes: classification 2 with releases 1 and 2 under each host. The empty
// host reads back as an empty "app".
TEST(MarkingJsonWriter, OrdinaryVectorsReadBackWithPython)
{
    MarkingSetup s;
    std::vector<std::string> texts;
    for (const char* app : {"Outlook", "Word", "Excel", "PowerPoint", ""}) {
        s.format.app = app;
        s.form.selectClassification(2);
        s.form.uncheckAllReleases();
        s.form.setRelChecked(1, true);
        s.form.setRelChecked(2, true);
        texts.push_back(s.form.getXJSONStrFromRelForm());
    }
    const auto lines = readBackWithPython(texts, s.dir.path());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], R"(["Normal", "C", ["XCAN", "XGBR"], "email"])");
    EXPECT_EQ(lines[1], R"(["Normal", "C", ["XCAN", "XGBR"], "Word"])");
    EXPECT_EQ(lines[2], R"(["Normal", "C", ["XCAN", "XGBR"], "Excel"])");
    EXPECT_EQ(lines[3], R"(["Normal", "C", ["XCAN", "XGBR"], "PowerPoint"])");
    EXPECT_EQ(lines[4], R"(["Normal", "C", ["XCAN", "XGBR"], ""])");
}

} // namespace
} // namespace mkw::addin
