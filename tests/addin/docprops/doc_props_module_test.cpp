// The document-properties dialog in the add-in: created with the module in every host, preparing the per-user data
// file, and shown by the Properties buttons of the word processor and the spreadsheet.
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::addin;
using mkw::platform::HostType;
using mkw::sim::FormAction;
using mkw::sim::ScriptedAnswer;
using Action = FormAction::Kind;

class DocPropsModule : public AddInTest {
protected:
    std::filesystem::path file = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA) / kUserDataFileName;
};

TEST_F(DocPropsModule, EveryHostCreatesTheDialogHiddenAndTheDataFile)
{
    for (HostType type : {HostType::Excel, HostType::Word, HostType::Outlook, HostType::PowerPoint}) {
        SCOPED_TRACE(mkw::platform::hostTypeName(type));
        resetGlobals();
        std::filesystem::remove(file);
        TAddInModule module;
        module.OnConnection(host(type));
        ASSERT_TRUE(globals().WordProp);
        EXPECT_FALSE(globals().WordProp->Visible());
        EXPECT_EQ(myCertName(readUserData(file)), "");
        module.OnDisconnection();
        EXPECT_FALSE(globals().WordProp);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocPropsModule, ADamagedDataFileIsReportedAtStartAndTheRestStillStarts)
{
    const std::string damaged = "{\"categories\":[\"x\"";
    mkw::test::writeFile(file, damaged);
    TAddInModule module;
    module.OnConnection(word);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].field("text").find("ERROR: The per-user data file " + file.string() + " cannot be used: "),
              std::string::npos)
        << shown[0].field("text");
    EXPECT_EQ(mkw::test::readFile(file), damaged);
    ASSERT_TRUE(globals().WordProp);
    EXPECT_TRUE(globals().ProgressForm);
    EXPECT_TRUE(globals().RelForm);
    EXPECT_TRUE(module.TimerLoadConfig.Enabled());
    module.OnDisconnection();
}

// The dialog's creation and the start-up's reading of the certificate name both meet the file: the user hears of it
// once a start, in a plain message that names the file and says why, never in the add-in's exception box.
TEST_F(DocPropsModule, AnUnusableDataFileIsReportedOnceAStartInAPlainMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"},
        {" \r\n", "blanks only"},
        {"[1]", "no object"},
        {"{\"categories\":[\"x\"", "cut short"},
    };
    publishExampleConfiguration();
    for (const auto& [content, name] : cases) {
        SCOPED_TRACE(name);
        resetGlobals();
        machine.transcript().clear();
        mkw::test::writeFile(file, content);
        TAddInModule module;
        module.OnConnection(word);
        machine.loop().advance(1000);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].field("icon"), "none");
        EXPECT_EQ(shown[0].field("buttons"), "OK");
        EXPECT_TRUE(
            shown[0].field("text").starts_with("ERROR: The per-user data file " + file.string() + " cannot be used: "))
            << shown[0].field("text");
        EXPECT_EQ(mkw::test::readFile(file), content); // never overwritten
        module.OnDisconnection();
    }
}

TEST_F(DocPropsModule, ThePropertiesButtonsEditTheActiveDocumentOrWorkbook)
{
    struct Case {
        HostType type;
        const char* button;
    };
    for (const Case& c :
         {Case{HostType::Word, "Word.Markwarden.Properties"}, Case{HostType::Excel, "Excel.Markwarden.Properties"}}) {
        SCOPED_TRACE(c.button);
        resetGlobals();
        TAddInModule module;
        module.OnConnection(host(c.type));
        std::shared_ptr<mkw::sim::DocumentProperties> properties;
        if (c.type == HostType::Word) {
            word.open(std::make_shared<mkw::sim::word::Document>("Old.docx"));
            auto letter = std::make_shared<mkw::sim::word::Document>("Letter.docx");
            word.open(letter);
            properties = letter->builtIn;
        } else {
            // Opened, not new: a new workbook would get the default marking, which needs a configuration.
            excel.openWorkbook("Old.xlsx");
            properties = excel.openWorkbook("Sheet.xlsx")->builtIn;
        }
        properties->Item(7)->SetValue("Previous Editor");
        machine.user().expect(ScriptedAnswer::form(
            "WordProp", {{Action::Type, "Memo1", "Quarterly letter"}, {Action::Press, "Button1", ""}}));
        module.ribbonAction({c.button}, false);
        EXPECT_EQ(properties->Item(1)->Value(), "Quarterly letter");
        EXPECT_EQ(properties->Item(7)->Value(), "Previous Editor");
        EXPECT_EQ(globals().WordProp->Edit2.Text, "Previous Editor");
        const auto closed = machine.transcript().entries("form-closed");
        ASSERT_FALSE(closed.empty());
        EXPECT_EQ(closed.back().field("result"), "OK");
        module.OnDisconnection();
    }
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(machine.user().problems().empty());
}

TEST_F(DocPropsModule, WithNoDocumentOpenTheButtonReportsAndShowsNothing)
{
    TAddInModule module;
    module.OnConnection(word);
    module.ribbonAction({"Word.Markwarden.Properties"}, false);
    const auto shown = boxes();
    // The word processor itself refuses to name an active document; the error reaches the handler guard's box.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("icon"), "error");
    EXPECT_TRUE(machine.transcript().entries("form-shown").empty());
    module.OnDisconnection();
}

} // namespace
