// Loading a configuration into the dialog's lists, the records, the settings and the ribbon; one guard per section.
#include "addin/config/broken_configurations.hpp"
#include "addin/config/loader.hpp"
#include "addin/config/state_fixture.hpp"
#include "addin/config/test_support.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/ribbon/ribbon_layout.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace mkw::addin {
namespace {

using test::kExample;

// The ribbon's run-time state, starting from the layout's states.
class FakeRibbon final : public RibbonAccess {
public:
    struct State {
        bool visible = true;
        int tag = 0;
        std::string caption, description, handler;
    };
    FakeRibbon()
    {
        for (const auto& item : ribbonLayout())
            states[item.id] = {item.visible, item.tag, item.caption, item.description, item.handler};
    }
    State& at(std::string_view id) { return states.at(std::string(id)); }
    void setVisible(std::string_view id, bool visible) override { at(id).visible = visible; }
    void setTag(std::string_view id, int tag) override { at(id).tag = tag; }
    void setCaption(std::string_view id, const std::string& caption) override { at(id).caption = caption; }
    void setDescription(std::string_view id, const std::string& text) override { at(id).description = text; }
    void setHandler(std::string_view id, std::string_view handler) override { at(id).handler = handler; }
    std::map<std::string, State> states;
};

class ConfigLoaderTest : public ::testing::Test, protected test::ConfigState {
protected:
    void load(const std::string& bytes)
    {
        notices.clear();
        problems = loadConfigurationBytes(bytes, targets);
    }
    // The example, changed by `edit`.
    template <typename Edit> std::string exampleWith(Edit edit)
    {
        json::Value document = json::parse_file_bytes(example);
        edit(document);
        return json::saved_text(document);
    }
    std::string errorFor(const std::string& section)
    {
        return "ERROR - Configuration File has not defined the \"" + section + "\" section";
    }
    int visibleSlots(const std::string& tab)
    {
        int count = 0;
        for (int n = 1; n <= ribbon::kQuickSelectSlots; ++n)
            count += ribbon.at(ribbon::quickSelectSlot(tab, n)).visible;
        return count;
    }

    const std::string example = test::readFile(kExample);
    FakeRibbon ribbon;
    std::vector<std::string> notices;
    ConfigProblems problems;
    ConfigTargets targets = targetsWith(ribbon, [this](const std::string& message) { notices.push_back(message); });
};

TEST_F(ConfigLoaderTest, LoadsEverySectionOfTheExample)
{
    load(example);
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_TRUE(problems.kept().empty()) << problemDetail(problems.kept().front());

    const auto& c = relForm.classifications();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].name, "PUBLIC");
    EXPECT_EQ(c[0].transClasStr, "\xC3\x96"
                                 "FFENTLICH");
    EXPECT_EQ(c[0].color, 0x008000u);
    EXPECT_EQ(c[1].color, 0x8B4513u);
    EXPECT_EQ(c[2].color, 0x0080FFu);
    EXPECT_EQ(c[4].color, 255u);
    EXPECT_EQ(c[2].classLevel, "2"); // given as a string
    EXPECT_EQ(c[3].classLevel, "3"); // given as a number
    EXPECT_EQ(c[2].addClassStr, "PERSONNEL");
    EXPECT_TRUE(c[3].enabled);
    EXPECT_FALSE(c[4].enabled); // no "enabled": listed, cannot be chosen
    EXPECT_EQ(relForm.classificationIndex(), 4);

    EXPECT_EQ(format.beforeClassEmail, "Classification: ");
    EXPECT_EQ(format.beforeRelStr, "<BR>REL TO ");
    EXPECT_FALSE(format.requRelAs);
    EXPECT_TRUE(switches.requiresTranslatedLabel);
    EXPECT_FALSE(switches.requiresTranslatedLabel2);
    EXPECT_EQ(format.classFont, "Arial");
    EXPECT_EQ(format.classFontSize, 12);
    EXPECT_EQ(format.classFontColor, 0u); // "" reads as black
    EXPECT_EQ(format.classAlignment, TAlignment::taCenter);
    EXPECT_EQ(format.classFontStyle, (TFontStyles{TFontStyle::fsBold}));
    EXPECT_EQ(format.relFontStyle, (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}));
    EXPECT_EQ(format.transAlignment, TAlignment::taRightJustify);
    EXPECT_EQ(format.transFontColor, 0x808080u);
    EXPECT_TRUE(format.beforeClassFontStyle.empty());
    EXPECT_TRUE(format.afterMarking.empty());
    EXPECT_TRUE(format.trans2Font.empty());

    EXPECT_EQ(xMarkingName, "X-Markwarden-Marking");
    EXPECT_EQ(relForm.xHeaderRelStrDel, ";");
    ASSERT_EQ(relForm.releaseMarkings().size(), 5u);
    EXPECT_EQ(relForm.releaseMarkings()[3].transRelStr2, "NORV\xC3\x88GE");
    EXPECT_FALSE(relForm.releaseMarkings()[0].relAs.has_value());
    ASSERT_EQ(relForm.releaseGroups().size(), 2u);
    EXPECT_EQ(relForm.releaseGroups()[0].groupSelectXRel, (std::vector<std::string>{"DEU", "FRA", "NLD"}));
    EXPECT_EQ(relForm.releaseGroups()[1].clbRelGroupHints, "Norway and the partner programme");

    EXPECT_EQ(bannedFileTypes, (std::vector<std::string>{"EXE", "BAT", "CMD", "JS", "VBS", "SCR"}));
    EXPECT_TRUE(useDefaultMarking);
    EXPECT_NE(defaultMarkingXJSON.find("\"x-class\":\"INTERNAL\""), std::string::npos);
    EXPECT_EQ(relForm.layout(), TRelForm::TLayout::compact);
    EXPECT_TRUE(settings.warnLowerAttachmentClassification);
    EXPECT_TRUE(settings.markSubject);
    EXPECT_TRUE(settings.setSensitivityLevel);
    EXPECT_TRUE(settings.wordAddToFooter);
    EXPECT_FALSE(settings.excelAddToFooter);
    EXPECT_TRUE(settings.excelEnforceMarking);
    EXPECT_FALSE(settings.powerPointEnforceMarking);
    EXPECT_EQ(settings.posLeft, 20);
    EXPECT_EQ(version.date, "2026-12-01");
    EXPECT_EQ(version.time, "09:30");
    EXPECT_EQ(version.version, "1.4");

    EXPECT_TRUE(ribbon.at(ribbon::kAdminGroup).visible);
    EXPECT_TRUE(ribbon.at(ribbon::kSealBox).visible);
    for (const auto& tab : ribbon::quickSelectTabs()) {
        EXPECT_EQ(visibleSlots(tab), 5) << tab;
        const auto& slot = ribbon.at(ribbon::quickSelectSlot(tab, 4));
        EXPECT_EQ(slot.tag, 4);
        EXPECT_EQ(slot.caption, "Confidential REL TO Partners");
        EXPECT_EQ(
            slot.description,
            "{\"type\":\"Normal\",\"x-class\":\"CONFIDENTIAL\",\"x-rel\":[\"DEU\",\"FRA\",\"NLD\"],\"app\":\"\"}");
        EXPECT_EQ(slot.handler, ribbon::kQuickSelectHandler);
    }
}

TEST_F(ConfigLoaderTest, EveryMissingSectionIsReportedAndTheOthersLoad)
{
    load("{\"classifications\":[{\"real\":\"ONLY\",\"color\":\"clRed\",\"enabled\":true}],"
         "\"version_control\":{\"versionNumber\":\"9\"}}");
    EXPECT_EQ(notices, (std::vector<std::string>{errorFor("markwarden_control"), errorFor("classification_formatting"),
                                                 errorFor("quickSelect"), errorFor("x_header_config"),
                                                 errorFor("release_markings"), errorFor("release_groups"),
                                                 errorFor("outlook_control"), errorFor("word_document_control"),
                                                 errorFor("excel_document_control"),
                                                 errorFor("powerPoint_document_control"), errorFor("crypto_control")}));
    ASSERT_EQ(relForm.classifications().size(), 1u);
    EXPECT_EQ(version.version, "9");
    EXPECT_TRUE(xMarkingName.empty()); // no section: the name stays as it was
    for (const auto& tab : ribbon::quickSelectTabs())
        EXPECT_EQ(visibleSlots(tab), 0) << tab;
    EXPECT_FALSE(ribbon.at(ribbon::kAdminGroup).visible); // still hidden: no configuration asked for it
}

TEST_F(ConfigLoaderTest, ReloadReplacesListsInPlace)
{
    load(example);
    load(example);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(relForm.classifications().size(), 5u);
    EXPECT_EQ(relForm.releaseMarkings().size(), 5u);
    EXPECT_EQ(relForm.releaseGroups().size(), 2u);
    EXPECT_EQ(bannedFileTypes.size(), 6u);

    // A reload whose sections fail still clears the lists it owns; settings of failed sections keep their values.
    load("{\"outlook_control\":{\"markSubject\":false}}");
    EXPECT_TRUE(relForm.classifications().empty());
    EXPECT_TRUE(relForm.releaseMarkings().empty());
    EXPECT_TRUE(relForm.releaseGroups().empty());
    EXPECT_TRUE(bannedFileTypes.empty());
    EXPECT_TRUE(settings.markSubject); // the section failed before this key
    EXPECT_EQ(version.version, "1.4");
}

TEST_F(ConfigLoaderTest, QuickSelectShowsAtMostTenSlots)
{
    const auto withEntries = [&](int count) {
        return exampleWith([count](json::Value& d) {
            json::Value array = json::Value::array();
            for (int k = 1; k <= count; ++k) {
                json::Value entry = json::Value::object();
                entry.put("display", "Q" + std::to_string(k));
                entry.put("marking", "{}");
                array.append(std::move(entry));
            }
            d.put("quickSelect", std::move(array));
        });
    };
    load(withEntries(12));
    for (const auto& tab : ribbon::quickSelectTabs()) {
        EXPECT_EQ(visibleSlots(tab), 10);
        EXPECT_EQ(ribbon.at(ribbon::quickSelectSlot(tab, 10)).caption, "Q10");
    }
    load(withEntries(3));
    for (const auto& tab : ribbon::quickSelectTabs()) {
        EXPECT_EQ(visibleSlots(tab), 3);
        EXPECT_FALSE(ribbon.at(ribbon::quickSelectSlot(tab, 4)).visible);
    }
}

TEST_F(ConfigLoaderTest, FontReadingIsExact)
{
    load(exampleWith([](json::Value& d) {
        json::Value* font = d.get_object("classification_formatting.formatClassification");
        font->put("paragraphAlignment", "Center");
        json::Value styles = json::Value::array();
        styles.append("Bold");
        styles.append("strikeout");
        font->put("fontStyle", std::move(styles));
    }));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(format.classAlignment, TAlignment::taLeftJustify);
    EXPECT_EQ(format.classFontStyle, (TFontStyles{TFontStyle::fsStrikeOut}));

    for (const auto& [objectName, memberName] :
         {std::pair{"formatReleaseMarking", "fontStyle"}, std::pair{"formatTranslation", "fontColor"}}) {
        const char* object = objectName;
        const char* member = memberName;
        const auto broken = exampleWith([&](json::Value& d) {
            json::Value* font = d.get_object(std::string("classification_formatting.") + object);
            if (std::string(member) == "fontColor")
                font->put(member, "no colour");
            else
                font->remove(member);
        });
        load(broken);
        EXPECT_EQ(notices, std::vector<std::string>{errorFor("classification_formatting")}) << object;
    }
    load(exampleWith([](json::Value& d) { d.get_object("classification_formatting")->remove("formatTranslation"); }));
    EXPECT_EQ(notices, std::vector<std::string>{errorFor("classification_formatting")});
}

TEST_F(ConfigLoaderTest, AnUnreadableColourEndsTheSectionWithTheListsInStep)
{
    load(exampleWith([](json::Value& d) { d.get_array("classifications")->at(2).put("color", "clNoSuchColour"); }));
    EXPECT_EQ(notices, std::vector<std::string>{errorFor("classifications")});
    ASSERT_EQ(relForm.classifications().size(), 2u); // the faulty element and those after it are not added
    EXPECT_EQ(relForm.classifications()[1].name, "INTERNAL");
    EXPECT_EQ(relForm.classificationIndex(), -1);
}

// Levels apart from the positions are sound while no sensitivity is set by level: the levels alone order the
// classifications.
TEST_F(ConfigLoaderTest, LevelsNeedNotBeThePositionsWithoutTheSensitivity)
{
    load(exampleWith([](json::Value& d) {
        d.get_object("outlook_control")->put("setSensitivityLevel", false);
        std::int64_t level = 0;
        for (json::Value& c : d.get_array("classifications")->items()) {
            c.put("class-level", json::Value(level));
            level += 10;
        }
    }));
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(problems.kept().empty()) << problemDetail(problems.kept().front());
}

// Every problem is counted, and the first thousand errors and warnings are kept, however many the file holds.
TEST_F(ConfigLoaderTest, TheListOfProblemsIsBounded)
{
    std::string zeros;
    for (int i = 0; i < 30'000; ++i)
        zeros += "0, ";
    load(test::exampleReplacing("\"banned_filetypes\": [", "\"banned_filetypes\": [" + zeros));
    EXPECT_EQ(problems.count(ProblemSeverity::error), 30'000u);   // no text
    EXPECT_EQ(problems.count(ProblemSeverity::warning), 29'999u); // given twice
    EXPECT_EQ(problems.kept().size(), 2 * ConfigProblems::kKeptPerSeverity);
    EXPECT_EQ(problems.notKept(), 30'000u + 29'999u - 2 * ConfigProblems::kKeptPerSeverity);
    EXPECT_EQ(problemDetail(problems.kept().front()), "outlook_control.banned_filetypes[0]: not a text: read as \"0\"");
    // The loader reads what it always read: each 0 as the type "0".
    EXPECT_EQ(bannedFileTypes.size(), 30'000u + 6u);
}

TEST_F(ConfigLoaderTest, ReleaseGroupsNameMarkingsByTheirExactText)
{
    load(exampleWith([](json::Value& d) {
        json::Value& group = d.get_array("release_groups")->at(0);
        json::Value names = json::Value::array();
        for (const char* name : {"NORWAY", "germany", "UNKNOWN", "FRANCE"})
            names.append(name);
        group.put("group", std::move(names));
        json::Value& none = d.get_array("release_groups")->at(1);
        json::Value unknown = json::Value::array();
        unknown.append("NOBODY");
        none.put("group", std::move(unknown));
    }));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(relForm.releaseGroups()[0].groupSelectXRel, (std::vector<std::string>{"NOR", "FRA"}));
    EXPECT_TRUE(relForm.releaseGroups()[1].groupSelectXRel.empty());

    // Where names repeat (an error of the file), a group takes the first entry of the name, whatever the number of
    // groups naming it.
    load(exampleWith([](json::Value& d) {
        d.get_array("release_markings")->at(1).put("real", "GERMANY");
        json::Value names = json::Value::array();
        for (const char* name : {"GERMANY", "NORWAY", "GERMANY"})
            names.append(name);
        d.get_array("release_groups")->at(0).put("group", std::move(names));
    }));
    EXPECT_EQ(relForm.releaseGroups()[0].groupSelectXRel, (std::vector<std::string>{"DEU", "NOR", "DEU"}));

    load(exampleWith([](json::Value& d) { d.get_array("release_groups")->at(1).remove("group"); }));
    EXPECT_EQ(notices, std::vector<std::string>{errorFor("release_groups")});
    EXPECT_EQ(relForm.releaseGroups().size(), 1u);
}

TEST_F(ConfigLoaderTest, ReleaseAsTextsAreRequiredOnlyInReleaseAsMode)
{
    const auto withAs = [&](std::size_t texts, int lacking) {
        return exampleWith([=](json::Value& d) {
            d.get_object("classification_formatting")->put("requiresRelAs", true);
            auto* markings = d.get_array("release_markings");
            for (std::size_t i = 0; i < markings->size(); ++i) {
                if (static_cast<int>(i) == lacking) continue;
                json::Value as = json::Value::array();
                for (std::size_t k = 0; k < texts; ++k)
                    as.append("as" + std::to_string(k));
                markings->at(i).put("as", std::move(as));
            }
        });
    };
    load(withAs(5, -1));
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(relForm.releaseMarkings().size(), 5u);
    EXPECT_EQ(relForm.releaseMarkings()[4].relAs, (std::vector<std::string>{"as0", "as1", "as2", "as3", "as4"}));

    load(withAs(5, 2)); // the third marking lacks "as": the section ends there
    EXPECT_EQ(notices, std::vector<std::string>{errorFor("release_markings")});
    EXPECT_EQ(relForm.releaseMarkings().size(), 2u);

    // Fewer texts than classifications: the entries load, and a marking that needs a missing text cannot be composed.
    load(withAs(4, -1));
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(relForm.releaseMarkings().size(), 5u);
    relForm.setRelChecked(1, true);
    relForm.selectClassification(3);
    EXPECT_NO_THROW(relForm.buildMarkingStrings());
    EXPECT_NE(relForm.pieces().rs.find("as3"), std::string::npos) << relForm.pieces().rs;
    relForm.selectClassification(4);
    EXPECT_THROW(relForm.buildMarkingStrings(), MarkingError);
    ASSERT_FALSE(problems.kept().empty());
    EXPECT_EQ(problemDetail(problems.kept().front()),
              "release_markings[0].as: 4 texts for 5 classifications: this entry cannot be part of a marking of "
              "\"TOP SECRET\"");
}

TEST_F(ConfigLoaderTest, EveryBrokenConfigurationReportsItsProblem)
{
    for (const auto& broken : test::brokenConfigurations()) {
        SCOPED_TRACE(broken.name);
        load(broken.make());
        const auto& all = problems.kept();
        const bool found = std::ranges::any_of(all, [&](const ConfigProblem& p) {
            return p.severity == broken.severity && p.path == broken.path && p.text == broken.text;
        });
        std::string listed;
        for (const auto& p : all)
            listed += severityName(p.severity) + ": " + problemDetail(p) + "\n";
        EXPECT_TRUE(found) << listed;
        // A section the loader gives up on has an error under its path that says why.
        for (const auto& notice : notices) {
            const auto open = notice.find('"');
            std::string section = notice.substr(open + 1, notice.rfind('"') - open - 1);
            if (section == "excel_document_control") section = "excel_control";
            if (section == "powerPoint_document_control") section = "powerPoint_control";
            EXPECT_TRUE(std::ranges::any_of(all, [&](const ConfigProblem& p) {
                return p.severity == ProblemSeverity::error && p.path.starts_with(section);
            })) << notice;
        }
    }
}

// A "&" is a warning in the texts a spreadsheet's marking is made of, while the spreadsheet writes its marking into
// headers or footers: the other hosts' own texts, and translations whose line is not written, are no part of it.
TEST_F(ConfigLoaderTest, AnAmpersandIsAWarningWhereASpreadsheetsMarkingShowsIt)
{
    const auto withAmpersands = [this](const std::function<void(json::Value&)>& more) {
        return exampleWith([&](json::Value& d) {
            json::Value& secret = d.get_array("classifications")->at(3);
            for (const char* member : {"real", "trans", "trans2"})
                secret.put(member, "R&D " + secret.get_string(member));
            json::Value& formatting = *d.get_object("classification_formatting");
            formatting.put("beforeClassificationExcel", "&P ");
            formatting.put("beforeClassificationWord", "&P ");
            for (json::Value& entry : d.get_array("release_markings")->items())
                entry.put("as", test::markingList({"a0", "a1", "a&2", "a3", "a4"}));
            // A list ends at its first empty text: what follows is never read.
            d.get_array("release_markings")->at(0).put("as", test::markingList({"a0", "", "a&2", "a3", "a4"}));
            more(d);
        });
    };
    const struct {
        const char* what;
        std::function<void(json::Value&)> edit;
        std::vector<std::string> warned;
    } cases[] = {
        {"headers",
         [](json::Value&) {},
         {"classification_formatting.beforeClassificationExcel", "classifications[3].real",
          "classifications[3].trans"}},
        {"footers only",
         [](json::Value& d) {
             d.get_object("excel_control")->put("addToHeader", false);
             d.get_object("excel_control")->put("addToFooter", true);
         },
         {"classification_formatting.beforeClassificationExcel", "classifications[3].real",
          "classifications[3].trans"}},
        {"neither", [](json::Value& d) { d.get_object("excel_control")->put("addToHeader", false); }, {}},
        {"both translations and release-as mode",
         [](json::Value& d) {
             d.get_object("classification_formatting")->put("requiresTranslatedLabel2", true);
             d.get_object("classification_formatting")->put("requiresRelAs", true);
         },
         {"classification_formatting.beforeClassificationExcel", "classifications[3].real", "classifications[3].trans",
          "classifications[3].trans2", "release_markings[1].as[2]", "release_markings[2].as[2]",
          "release_markings[3].as[2]", "release_markings[4].as[2]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(withAmpersands(c.edit));
        std::vector<std::string> warned;
        for (const auto& problem : problems.kept())
            if (problem.text == test::kSpreadsheetCode) {
                EXPECT_EQ(problem.severity, ProblemSeverity::warning);
                warned.push_back(problem.path);
            }
        std::ranges::sort(warned);
        EXPECT_EQ(warned, c.warned);
    }
}

TEST_F(ConfigLoaderTest, SwitchesAndNames)
{
    load(exampleWith([](json::Value& d) {
        d.get_object("crypto_control")->put("allowEncryption", false);
        d.get_object("markwarden_control")->put("admin_mode", "false");
        d.get_object("x_header_config")->put("xMarkingName", "");
    }));
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(ribbon.at(ribbon::kSealBox).visible);
    EXPECT_FALSE(ribbon.at(ribbon::kReadMailGroup).visible);
    EXPECT_FALSE(ribbon.at(ribbon::kExplorerGroup).visible);
    EXPECT_FALSE(ribbon.at(ribbon::kAdminGroup).visible);
    EXPECT_EQ(xMarkingName, "xMarkingName");

    load(example);
    EXPECT_TRUE(ribbon.at(ribbon::kSealBox).visible);
    EXPECT_TRUE(ribbon.at(ribbon::kExplorerGroup).visible);
}

} // namespace
} // namespace mkw::addin
