/*
 * Tests reading marking JSON back into a form, along with the helpers around it.
 * setRelFormFromXJSONStr selects a classification and checks releases by the codes it finds, and
 * xClassFromXJSONStr, setAppInXJSONStr and getClassLevel read the same text. buildMarkingFromXJSON
 * combines reading with composition. Damaged text throws json::ParseError before the form is
 * touched, while text without members resets the selection.
 */
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_selection.hpp"

#include "json/errors.hpp"
#include "json/parser.hpp"
#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// None of these texts throws, and each yields an empty class. The form falls back to
// classification 0 with release 1 unchecked, but format.app keeps "Excel".
TEST(MarkingJsonRead, TextWithoutMembersSelectsTheFirstClassification)
{
    for (const char* text : {"", "   ", "not json", "42", "\"x-class\"", "null"}) {
        MarkingSetup s;
        s.format.app = "Excel";
        s.form.selectClassification(2);
        s.form.setRelChecked(1, true);
        setRelFormFromXJSONStr(s.form, text);
        EXPECT_EQ(s.form.classificationIndex(), 0) << text;
        EXPECT_FALSE(s.form.relChecked(1)) << text;
        EXPECT_EQ(s.format.app, "Excel") << text;
        EXPECT_EQ(xClassFromXJSONStr(text), "") << text;
    }
}

// Text that is cut off or has a trailing comma: every reader throws and the form keeps
// classification 2 and release 1. getClassLevel reports -1 instead of throwing.
TEST(MarkingJsonRead, DamagedTextFailsBeforeAnyChange)
{
    for (const char* text : {R"({"x-class": "S")", "[1,", R"({"x-class": "S",})"}) {
        MarkingSetup s;
        s.form.selectClassification(2);
        s.form.setRelChecked(1, true);
        EXPECT_THROW(setRelFormFromXJSONStr(s.form, text), json::ParseError) << text;
        EXPECT_EQ(s.form.classificationIndex(), 2);
        EXPECT_TRUE(s.form.relChecked(1));
        EXPECT_THROW(xClassFromXJSONStr(text), json::ParseError);
        EXPECT_THROW(setAppInXJSONStr(text, TApp::Word), json::ParseError);
        EXPECT_EQ(getClassLevel(s.form, text), -1);
    }
}

// One round trip per host: write, scramble the form and clear the host, then read back. Writing
// again must give the same text, so reading restores the host as well.
TEST(MarkingJsonRead, WrittenMarkingsReadBackToTheSameSelection)
{
    MarkingSetup s;
    for (const char* app : {"Outlook", "Word", "Excel", "PowerPoint"}) {
        s.format.app = app;
        s.form.selectClassification(2);
        s.form.uncheckAllReleases();
        s.form.setRelChecked(0, true);
        s.form.setRelChecked(3, true);
        const std::string text = s.form.getXJSONStrFromRelForm();
        s.form.selectClassification(0);
        s.form.uncheckAllReleases();
        s.format.app = "";
        setRelFormFromXJSONStr(s.form, text);
        EXPECT_EQ(s.form.classificationIndex(), 2);
        EXPECT_TRUE(s.form.relChecked(0));
        EXPECT_TRUE(s.form.relChecked(3));
        EXPECT_FALSE(s.form.relChecked(1));
        EXPECT_EQ(s.format.app, app);
        EXPECT_EQ(s.form.getXJSONStrFromRelForm(), text);
    }
}

TEST(MarkingJsonRead, MembersAreFoundByNameAndReadAsText)
{
    MarkingSetup s;
    s.format.app = "Word";
    // A fifth release whose code is "1", so the numeric 1 in "x-rel" below is matched as the text
    // "1". The object element matches nothing.
    s.form.addReleaseMarking({"ONE", "", "", "", "1", std::nullopt});
    // Codes match regardless of case: "xcan" checks CAN at index 1 and "s" selects SECRET at index
    // 3. "email" maps back to the host Outlook.
    setRelFormFromXJSONStr(s.form, R"({"app":"email","x-rel":[1,"xcan",{"a":1}],"x-class":"s","type":"Other"})");
    EXPECT_EQ(s.form.classificationIndex(), 3);
    EXPECT_TRUE(s.form.relChecked(1));
    EXPECT_TRUE(s.form.relChecked(4));
    EXPECT_EQ(s.format.app, "Outlook");
    // An "x-rel" that is not an array checks nothing and keeps the host.
    setRelFormFromXJSONStr(s.form, R"({"x-class":"C","x-rel":"XCAN","app":"Excel"})");
    EXPECT_EQ(s.form.classificationIndex(), 2);
    // Release 1 was checked by the previous read, so reading clears earlier checks first.
    EXPECT_FALSE(s.form.relChecked(1));
    EXPECT_EQ(s.format.app, "Outlook");
}

// setAppInXJSONStr turns the spaced dialog form into compact JSON and sets "app" from the host.
// The expected text comes from parsing, putting the member and serialising, so member order is
// pinned too.
TEST(MarkingJsonRead, SetsTheHostInTheCompactForm)
{
    const std::string dialogText = R"({"type": "Normal",   "x-class": "C",   "x-rel":   ["XAUS"],  "app": "email"})";
    const struct {
        TApp app;
        const char* value;
    } cases[] = {
        {TApp::Outlook, "email"}, {TApp::Word, "Word"}, {TApp::Excel, "Excel"}, {TApp::PowerPoint, "PowerPoint"}};
    for (const auto& c : cases) {
        const std::string out = setAppInXJSONStr(dialogText, c.app);
        EXPECT_EQ(out.find(' '), std::string::npos) << out;
        json::Value expected = json::parse_strict(dialogText);
        expected.put("app", c.value);
        EXPECT_EQ(out, expected.AsString());
        EXPECT_EQ(json::parse_strict(out), expected);
    }
    // A text without "app" gains one.
    EXPECT_EQ(json::parse_strict(setAppInXJSONStr(R"({"x-class":"C"})", TApp::Excel)).get_string("app"), "Excel");
    // Only an object gains a host.
    EXPECT_EQ(setAppInXJSONStr("[1]", TApp::Word), "[1]");
}

// Codes compare regardless of case. A non-numeric level, an unknown code, empty text and damaged
// text each give -1.
TEST(MarkingJsonRead, ClassLevelOfMarkingTexts)
{
    MarkingSetup s;
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class": "r"})"), 1);
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class": "C", "x-rel": []})"), 2);
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class": "S"})"), -1); // level "x"
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class": "TS"})"), -1);
    EXPECT_EQ(getClassLevel(s.form, ""), -1);
    EXPECT_EQ(getClassLevel(s.form, "{"), -1);
    // Once a classification with an empty code exists, the empty text's empty class finds it and
    // reports its level of 5.
    s.form.addClassification({"EMPTY", "", 0, true, "", "", "", "", "5", "1"});
    EXPECT_EQ(getClassLevel(s.form, ""), 5);
}

// With app "Word" the marking starts with "Doc: ", each break tag becomes \r, and xMarkingStr
// holds the spaced form rather than the compact input. currentText and currentJson are written
// only when composition succeeds.
TEST(MarkingJsonRead, BuildFromTextKeepsTheGivenTextOnlyOnSuccess)
{
    MarkingSetup s;
    std::string currentText = "old";
    std::string currentJson = "old json";
    const std::string compact = R"({"x-class":"R","x-rel":["XCAN"],"app":"Word"})";
    const std::string marking = buildMarkingFromXJSON(s.form, compact, currentText, currentJson);
    EXPECT_EQ(marking, "Doc: [RESTRICTED] (SENSITIVE) REL TO CAN.\rDIFFUSION RESTREINTE DIFFUSION CANADA!~\r"
                       "VS FREIGABE CAN2#$\rEND");
    EXPECT_EQ(currentText, marking);
    EXPECT_EQ(currentJson, compact);
    EXPECT_EQ(s.form.xMarkingStr, R"({"type": "Normal",   "x-class": "R",   "x-rel":   ["XCAN"],  "app": "Word"})");

    // An unknown class selects nothing: composition fails and the current marking stays.
    EXPECT_THROW(buildMarkingFromXJSON(s.form, R"({"x-class":"TS"})", currentText, currentJson), MarkingError);
    EXPECT_EQ(currentText, marking);
    EXPECT_EQ(currentJson, compact);
}

} // namespace
} // namespace mkw::addin
