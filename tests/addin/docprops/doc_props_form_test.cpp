// The document-properties dialog: the ten fields against a document's built-in properties, the templates,
// categories and keywords of the per-user data file (read back by python3), and the Properties buttons.
#include "addin/core/add_in_fixture.hpp"
#include "addin/docprops/doc_props_form.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "addin/docprops/user_data_peer.hpp"
#include "support/test_files.hpp"

namespace {

using namespace mkw::addin;
using mkw::platform::DialogButton;
using mkw::platform::ModalResult;
using mkw::sim::FormAction;
using mkw::sim::ScriptedAnswer;
using mkw::test::readFile;
using mkw::test::writeFile;
using Action = FormAction::Kind;

using mkw::addin::test::pythonReads;

// The built-in set of a document, refusing to write one index; records the indexes written, in order.
class RefusingProperties : public mkw::sim::DocumentProperties {
public:
    // refused is compared with each index the form asks for, so only that one property refuses;
    // every other write passes straight through to the inner set.
    RefusingProperties(std::shared_ptr<mkw::sim::DocumentProperties> inner, int refused)
        : inner_(std::move(inner)), refused_(refused)
    {
    }
    std::shared_ptr<mkw::platform::DocumentProperty> Item(int index) override
    {
        auto property = inner_->Item(index);
        // A fresh Recording is built on each call, so refusal and recording apply to every handle
        // the form obtains, however often it asks for the same index. All Recordings append to the
        // same written vector.
        return std::make_shared<Recording>(property, index == refused_, index, written);
    }
    // The indexes in the order SetValue was called, including the refused one, because the call is
    // recorded before it throws.
    std::vector<int> written;

private:
    // Holds a reference into the outer object's written vector, so a Recording must not outlive
    // the RefusingProperties that made it.
    class Recording : public mkw::platform::DocumentProperty {
    public:
        Recording(std::shared_ptr<mkw::platform::DocumentProperty> inner, bool refuse, int index,
                  std::vector<int>& written)
            : inner_(std::move(inner)), refuse_(refuse), index_(index), written_(written)
        {
        }
        std::string Name() const override { return inner_->Name(); }
        std::string Value() const override { return inner_->Value(); }
        void SetValue(const std::string& value) override
        {
            // Recording before the refusal check is what lets a refused write still appear as the
            // last entry of written.
            written_.push_back(index_);
            // The thrown ComError models the host rejecting the write; the inner property is never
            // set, so it keeps its old value.
            if (refuse_) throw mkw::platform::ComError(mkw::platform::E_FAIL, "The property is read-only.");
            inner_->SetValue(value);
        }

    private:
        std::shared_ptr<mkw::platform::DocumentProperty> inner_;
        bool refuse_;
        int index_;
        // A reference and not a copy, so writes through every handle land in one list.
        std::vector<int>& written_;
    };
    std::shared_ptr<mkw::sim::DocumentProperties> inner_;
    int refused_;
};

// The ten fields with the value each stands for in the tests: the property's name in lower case.
const std::pair<const char*, int> kFields[] = {{"Memo1", 1},   {"Memo2", 2},  {"Memo3", 18}, {"Memo4", 4},
                                               {"Memo5", 5},   {"Edit13", 3}, {"Edit2", 7},  {"Edit14", 19},
                                               {"Edit15", 20}, {"Edit16", 21}};

// Each test gets a new TWordProp bound to a new Word document, and file names the per-user data
// file in the simulated profile's application-data folder.
class DocPropsForm : public AddInTest {
protected:
    DocPropsForm()
    {
        // FormCreate reads the per-user data file; the damaged-file test shows it can throw
        // UserDataFileError.
        form.FormCreate();
        document = word.newDocument("Report.docx");
        // activeDoc holds either a Word document or an Excel workbook; the show test switches it
        // between the two.
        form.activeDoc = std::shared_ptr<mkw::platform::word::Document>(document);
    }
    // Reads through Item and Value, which works on a plain set and on RefusingProperties alike,
    // since reads are not recorded.
    std::string property(mkw::platform::DocumentProperties& set, int index) { return set.Item(index)->Value(); }
    void expectBox(const std::string& text)
    {
        // Only the latest box is checked, so a test that needs the confirmation shown before a
        // result box reads that earlier box itself.
        auto shown = boxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().field("text"), text);
    }
    // Queues one scripted button press; queued answers are used in order by the boxes that follow,
    // so tests queue them just before the action that raises the box.
    void answer(DialogButton button) { machine.user().expect(ScriptedAnswer::press(button)); }
    // nullopt answers the input box with no text at all, an empty string with empty text; the
    // tests show that neither creates an entry.
    void input(std::optional<std::string> text) { machine.user().expect(ScriptedAnswer::input(std::move(text))); }
    // Sets the fields as a user types them.
    void typeFields(const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [control, text] : values)
            form.type(control, text);
    }
    // Reads the file with the add-in's own reader, whereas pythonReads shows how a separate JSON
    // reader sees the same bytes.
    mkw::json::Value data() { return readUserData(file); }

    // file is declared before form, so it is set before the form is constructed and before the
    // constructor body calls FormCreate.
    std::filesystem::path file = *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA) / kUserDataFileName;
    TWordProp form;
    std::shared_ptr<mkw::sim::word::Document> document;
};

TEST_F(DocPropsForm, TheFormAsDesigned)
{
    EXPECT_EQ(form.Caption, "Markwarden - BuildIn Properties");
    EXPECT_EQ(form.ClientWidth, 567);
    EXPECT_EQ(form.ClientHeight, 387);
    EXPECT_EQ(form.FontName, "Tahoma");
    const std::pair<const char*, const char*> captions[] = {
        {"GroupBox3", "Keywords"}, {"GroupBox2", "Category"},  {"GroupBox1", "Subject"},    {"Title", "Title"},
        {"GroupBox4", "Comments"}, {"GroupBox18", "Format"},   {"GroupBox17", "Author"},    {"GroupBox6", "LastAuthor"},
        {"GroupBox19", "Manager"}, {"GroupBox20", "Company"},  {"GroupBox9", "Template"},   {"GroupBox10", "Document"},
        {"btKeyAdd", "Add"},       {"btKeyDel", "Del"},        {"btCatAdd", "Add"},         {"btCatDel", "Del"},
        {"btNewTemplate", "New"},  {"btEditTemplate", "Edit"}, {"btDeleteTemplate", "Del"}, {"Button1", "Update"},
        {"Button2", "Cancel"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(form.control(name).Text, caption) << name;
    // Update and Cancel close the dialog through these modal results, which are what ShowModal
    // returns in the later tests.
    EXPECT_EQ(form.Button1.ModalResult, ModalResult::Ok);
    EXPECT_EQ(form.Button2.ModalResult, ModalResult::Cancel);
    EXPECT_EQ(form.GroupBox18.Left, 287);
    EXPECT_EQ(form.btCatAdd.Left, 205);
    EXPECT_EQ(form.Memo3.Height, 60);
}

TEST_F(DocPropsForm, ShowLoadsTheTenPropertiesAndUpdateWritesThemBack)
{
    auto workbook = excel.newWorkbook("Budget.xlsx");
    struct Case {
        const char* host;
        TActiveDoc doc;
        mkw::sim::DocumentProperties& set;
    };
    // The same form runs against a Word document and an Excel workbook, each with its own built-in
    // set, showing the ten fields map to the same indexes on both hosts.
    const Case cases[] = {{"Word", std::shared_ptr<mkw::platform::word::Document>(document), *document->builtIn},
                          {"Excel", std::shared_ptr<mkw::platform::excel::Workbook>(workbook), *workbook->builtIn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        for (const auto& [control, index] : kFields)
            c.set.Item(index)->SetValue(std::string(c.host) + " value " + std::to_string(index));
        // Index 6 belongs to none of the ten fields; it still holding this value at the end shows
        // Update leaves other properties alone.
        c.set.Item(6)->SetValue("Normal.dotm");
        // A two-line value checks that the CR LF break survives loading into a memo and writing
        // back.
        c.set.Item(1)->SetValue("Line one\r\nLine two");
        form.activeDoc = c.doc;

        // Cancel after typing leaves the document as it was.
        machine.user().expect(ScriptedAnswer::form(
            "WordProp",
            {{Action::Type, "Memo1", "changed"}, {Action::Type, "Edit2", "x"}, {Action::Press, "Button2", ""}}));
        // Cancel writes nothing, although Memo1 and Edit2 were typed into.
        EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);
        EXPECT_EQ(property(c.set, 1), "Line one\r\nLine two");
        EXPECT_EQ(property(c.set, 7), std::string(c.host) + " value 7");

        // Every showing loads all ten fields afresh; Update writes the edited ones and the rest back unchanged.
        machine.user().expect(ScriptedAnswer::form("WordProp", {{Action::Type, "Memo2", "New subject"},
                                                                {Action::Type, "Edit16", "ACME"},
                                                                {Action::Press, "Button1", ""}}));
        EXPECT_EQ(form.ShowModal(), ModalResult::Ok);
        // The fields still held the cancelled typing before this showing; Memo1 matching the
        // property proves the form reloaded.
        EXPECT_EQ(form.Memo1.Text, "Line one\r\nLine two");
        EXPECT_EQ(form.Edit2.Text, std::string(c.host) + " value 7");
        EXPECT_EQ(property(c.set, 1), "Line one\r\nLine two");
        EXPECT_EQ(property(c.set, 2), "New subject");
        EXPECT_EQ(property(c.set, 21), "ACME");
        EXPECT_EQ(property(c.set, 7), std::string(c.host) + " value 7");
        // Every field equals its property after Update, so the untouched fields were written back
        // with the values just loaded.
        for (const auto& [control, index] : kFields)
            EXPECT_EQ(property(c.set, index), form.control(control).Text) << control;
        EXPECT_EQ(property(c.set, 6), "Normal.dotm");
    }
    EXPECT_TRUE(machine.user().problems().empty());
}

TEST_F(DocPropsForm, UpdateWritesInItsOrderAndStopsAtAPropertyTheHostRefuses)
{
    // The wrapper replaces the document's built-in set, so every property the form writes goes
    // through it, and index 3, Edit13's, refuses.
    auto refusing = std::make_shared<RefusingProperties>(document->builtIn, 3);
    document->builtIn = refusing;
    machine.user().expect(ScriptedAnswer::form("WordProp", {{Action::Type, "Memo1", "T"},
                                                            {Action::Type, "Edit13", "A"},
                                                            {Action::Type, "Edit2", "L"},
                                                            {Action::Press, "Button1", ""}}));
    // The dialog closes with OK: the failure is reported, not hidden behind the result.
    EXPECT_EQ(form.ShowModal(), ModalResult::Ok);
    // Update's own order writes Edit2's 7 before Edit13's 3, unlike kFields; the refused 3 comes
    // last, so 19, 20 and 21 are never attempted.
    EXPECT_EQ(refusing->written, (std::vector<int>{1, 2, 18, 4, 5, 7, 3}));
    // Writes made before the refusal stay: 1 and 7 hold the typed text, while 3 keeps the empty
    // value it had.
    EXPECT_EQ(property(*refusing, 1), "T");
    EXPECT_EQ(property(*refusing, 7), "L");
    EXPECT_EQ(property(*refusing, 3), "");
    // The refusal is logged once as a form error whose message carries the host's text.
    auto errors = machine.transcript().entries("form-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].field("message").find("read-only"), std::string::npos);
}

TEST_F(DocPropsForm, WithoutADocumentTheDialogIsNotShown)
{
    // Both an empty activeDoc and one holding a null workbook pointer count as having no document:
    // ShowModal throws before any form is shown.
    form.activeDoc = {};
    EXPECT_THROW(form.ShowModal(), std::runtime_error);
    form.activeDoc = std::shared_ptr<mkw::platform::excel::Workbook>();
    EXPECT_THROW(form.ShowModal(), std::runtime_error);
    EXPECT_TRUE(machine.transcript().entries("form-shown").empty());
}

TEST_F(DocPropsForm, TemplatesAreCreatedUniquelyByExactName)
{
    // All ten fields are filled, so each stored template has a value for every key and the
    // expected JSON shows which field feeds which key.
    typeFields({{"Memo1", "Board report"},
                {"Memo2", "Q3"},
                {"Memo3", "Finance"},
                {"Memo4", "budget"},
                {"Memo5", "draft"},
                {"Edit13", "Ann"},
                {"Edit2", "Bob"},
                {"Edit14", "A4"},
                {"Edit15", "Cy"},
                {"Edit16", "ACME"}});
    struct Step {
        std::optional<std::string> name;
        const char* message; // nullptr: no box
    };
    // Names are compared exactly: "board" differs from "Board" only in case and is accepted, a
    // second "Board" is refused with a box, and an empty or absent name adds nothing and shows
    // nothing.
    const Step steps[] = {
        {"Board", "New Template with name Board has been created"},
        {"board", "New Template with name board has been created"},
        {"Board", "Error - the template Board exists already. The template names must be unique."},
        {"", nullptr},
        {std::nullopt, nullptr},
    };
    for (const Step& step : steps) {
        const std::size_t before = boxes().size();
        input(step.name);
        form.press("btNewTemplate");
        if (step.message == nullptr) {
            EXPECT_EQ(boxes().size(), before);
        } else {
            expectBox(step.message);
        }
    }
    // The two created names are in the list, but creating a template leaves nothing selected.
    EXPECT_EQ(form.cbSelectTemplate.Items, (std::vector<std::string>{"Board", "board"}));
    EXPECT_EQ(form.cbSelectTemplate.Text, "");
    const auto inputs = machine.transcript().entries("input-box");
    EXPECT_EQ(inputs[0].field("caption"), "Create New Template");
    EXPECT_EQ(inputs[0].field("prompt"), "Please type the name for the new Template");
    const std::string one = R"({"author":"Ann","category":"Finance","comments":"draft","company":"ACME",)"
                            R"("format":"A4","keywords":"budget","lastauthor":"Bob","manager":"Cy","subject":"Q3",)"
                            R"("templateName":"NAME","title":"Board report"})";
    // Swaps the NAME placeholder for a template's name, so both stored templates are checked
    // against the same field values.
    auto named = [&](const std::string& name) { return std::string(one).replace(one.find("NAME"), 4, name); };
    // The test never wrote the file, so the first save also holds the default sections: ECC, font
    // and the empty lists.
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":""},"categories":[],"font":{"size":10},"keywords":[],)"
                                 R"("quickSelect":[],"templates":[)" +
                                     named("Board") + "," + named("board") + "]}");
}

TEST_F(DocPropsForm, ChoosingATemplateOverwritesOrAppends)
{
    // Two templates share the name Report. Index 0 selects the first, and the box names Report;
    // every template of that name is then applied in turn.
    writeFile(file, R"({"templates":[{"templateName":"Report","title":"Report","company":"ACME"},)"
                    R"({"templateName":"Other","title":"Other"},{"templateName":"Report","subject":"S"}]})");
    form.initialiseCbSelectTemplate();
    struct Case {
        DialogButton answer;
        const char* title;
        const char* subject;
        const char* company;
        const char* author;
    };
    // Cancel keeps the typing. No appends each template's value with no separator: "Budget" +
    // "Report" gives "BudgetReport", "Sub" + "S" gives "SubS", and the empty company becomes ACME,
    // while author stays Ann since no template has one. Yes overwrites: the second Report has only
    // a subject, so title, company and author end up empty.
    const Case cases[] = {
        {DialogButton::Cancel, "Budget", "Sub", "", "Ann"},
        {DialogButton::No, "BudgetReport", "SubS", "ACME", "Ann"},
        // Every template of that name is applied in turn: the second one's empty title overwrites the first's.
        {DialogButton::Yes, "", "S", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mkw::platform::dialogButtonName(c.answer));
        typeFields({{"Memo1", "Budget"}, {"Memo2", "Sub"}, {"Edit16", ""}, {"Edit13", "Ann"}});
        answer(c.answer);
        form.select("cbSelectTemplate", 0);
        expectBox("The entries of template Report will YES=Overwrite, NO=Add all current property values. "
                  "CANCEL=no change.");
        EXPECT_EQ(boxes().back().field("icon"), "question");
        EXPECT_EQ(form.Memo1.Text, c.title);
        EXPECT_EQ(form.Memo2.Text, c.subject);
        EXPECT_EQ(form.Edit16.Text, c.company);
        EXPECT_EQ(form.Edit13.Text, c.author);
    }
    // Typing into the box chooses nothing.
    const std::size_t before = boxes().size();
    // Typing text equal to a template's name neither asks nor selects; only choosing an item from
    // the list does.
    form.type("cbSelectTemplate", "Report");
    EXPECT_EQ(boxes().size(), before);
    EXPECT_EQ(form.cbSelectTemplate.ItemIndex, -1);
}

TEST_F(DocPropsForm, EditingAndDeletingTemplates)
{
    // Template B carries a key the form has no field for, and ECC is a section the dialog never
    // shows; both must survive an edit.
    writeFile(file, R"({"templates":[{"templateName":"A","title":"a"},{"templateName":"B","title":"b","x":"kept"},)"
                    R"({"templateName":"C"}],"ECC":{"myCert":"me"}})");
    form.initialiseCbSelectTemplate();

    // With nothing selected, Edit and Del only explain and change nothing.
    form.press("btEditTemplate");
    expectBox("No template selected. First select a template, then it can be edited");
    form.press("btDeleteTemplate");
    expectBox("No template selected. First select a template, then it can be deleted.");

    // Selecting a template first asks whether to apply it; answering Cancel keeps the typed
    // fields, so B can then be edited from them.
    answer(DialogButton::Cancel); // the template's Yes/No/Cancel question
    form.select("cbSelectTemplate", 1);
    form.type("Memo1", "new title");
    answer(DialogButton::Cancel);
    form.press("btEditTemplate");
    expectBox("The template B will be updated with the current settings. Please confirm or cancel.");
    // Cancelling the confirmation writes nothing; the bytes kept here are compared after the
    // confirmed edit.
    const std::string untouched = readFile(file);

    answer(DialogButton::Ok);
    form.press("btEditTemplate");
    expectBox("Template with name B has been updated.");
    // The confirmed edit rewrote B from the fields, kept its name and its extra key, left A alone
    // and cleared the selection.
    mkw::json::Value templates = *data().get_array("templates");
    EXPECT_EQ(templates.at(1).get_string("title"), "new title");
    EXPECT_EQ(templates.at(1).get_string("templateName"), "B");
    EXPECT_EQ(templates.at(1).get_string("x"), "kept");
    EXPECT_EQ(templates.at(0).get_string("title"), "a");
    EXPECT_EQ(form.cbSelectTemplate.ItemIndex, -1);

    answer(DialogButton::Cancel);
    form.select("cbSelectTemplate", 2);
    answer(DialogButton::Cancel);
    form.press("btDeleteTemplate");
    expectBox("The template C will be deleted. Please confirm or cancel.");
    // Delete asks first; after Cancel the file still holds all three templates.
    EXPECT_EQ(data().get_array("templates")->size(), 3u);
    answer(DialogButton::Ok);
    form.press("btDeleteTemplate");
    expectBox("Template with name C has been deleted.");
    EXPECT_EQ(form.cbSelectTemplate.Items, (std::vector<std::string>{"A", "B"}));
    // B now has every field key with the form's values, empty where the field was empty, while A
    // keeps its original two keys.
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":"me"},"templates":[{"templateName":"A","title":"a"},)"
                                 R"({"author":"","category":"","comments":"","company":"","format":"",)"
                                 R"("keywords":"","lastauthor":"","manager":"","subject":"","templateName":"B",)"
                                 R"("title":"new title","x":"kept"}]})");
    EXPECT_NE(untouched, readFile(file));
}

TEST_F(DocPropsForm, CategoriesAndKeywordsFillTheirFields)
{
    writeFile(file, R"({"categories":["Finance","HR"],"keywords":["k1","k2","k3","k4"]})");
    // Both lists are filled from the file before anything can be chosen from them.
    form.InitialiseCbCategories();
    form.InitialiseCbKeywords();
    form.select("cbCategories", 0);
    EXPECT_EQ(form.Memo3.Text, "Finance");
    form.select("cbCategories", 1);
    // Each chosen category is appended to Memo3 after ", ": choosing Finance and then HR gives
    // "Finance, HR". Typing into the combo appends nothing.
    EXPECT_EQ(form.Memo3.Text, "Finance, HR");
    form.type("cbCategories", "typed");
    EXPECT_EQ(form.Memo3.Text, "Finance, HR");
    form.type("Memo4", "own");
    form.select("cbKeywords", 2);
    // Keywords append the same way to text already in Memo4: "own" plus k3 gives "own, k3".
    EXPECT_EQ(form.Memo4.Text, "own, k3");

    // Deleting the third keyword removes the third element and refills the list.
    answer(DialogButton::Ok);
    form.press("btKeyDel");
    expectBox("Keyword k3 has been deleted.");
    auto shown = boxes();
    // The confirmation box comes just before the result box, so it is read one place back.
    EXPECT_EQ(shown[shown.size() - 2].field("text"), "The Keyword k3 will be deleted. Please confirm or cancel.");
    EXPECT_EQ(form.cbKeywords.Items, (std::vector<std::string>{"k1", "k2", "k4"}));
    // The list is refilled with no selection, which is why the next Del only explains.
    EXPECT_EQ(form.cbKeywords.ItemIndex, -1);
    form.press("btKeyDel");
    expectBox("No Keyword selected. First select a Keyword, then it can be deleted.");
    form.press("btCatDel");
    expectBox("No category selected. First select a category, then it can be deleted.");
    form.select("cbCategories", 1);
    answer(DialogButton::Cancel);
    // Category deletion follows the same ask-then-report pattern: Cancel keeps HR and Ok removes
    // it.
    form.press("btCatDel");
    expectBox("The Category HR will be deleted. Please confirm or cancel.");
    answer(DialogButton::Ok);
    form.press("btCatDel");
    expectBox("Category HR has been deleted.");
    // The file started with only the two lists, and deleting from them adds no default sections.
    EXPECT_EQ(pythonReads(file), R"({"categories":["Finance"],"keywords":["k1","k2","k4"]})");
}

TEST_F(DocPropsForm, AddedEntriesGoToTheListAndTheFileAndStayAfterCancel)
{
    // Text with a non-ASCII letter and a slash goes into the list as typed.
    input("Bücher/Archiv");
    form.press("btCatAdd");
    input(""); // an empty text adds nothing
    form.press("btCatAdd");
    input(std::nullopt);
    form.press("btKeyAdd");
    input("k");
    form.press("btKeyAdd");
    input("k"); // duplicates are allowed
    form.press("btKeyAdd");
    // Each press opened one input box, so entries 0 and 2 are the first category prompt and the
    // first keyword prompt.
    const auto inputs = machine.transcript().entries("input-box");
    EXPECT_EQ(inputs[0].field("caption"), "Add value to Category selection box");
    EXPECT_EQ(inputs[0].field("prompt"), "Please type an additional Catagory");
    EXPECT_EQ(inputs[2].field("caption"), "Add value to Keywords selection box");
    EXPECT_EQ(inputs[2].field("prompt"), "Please type an additional Keyword");
    EXPECT_EQ(form.cbCategories.Items, std::vector<std::string>{"Bücher/Archiv"});
    // The empty and absent answers added nothing, and the repeated "k" was kept twice.
    EXPECT_EQ(form.cbKeywords.Items, (std::vector<std::string>{"k", "k"}));

    machine.user().expect(ScriptedAnswer::form("WordProp", {{Action::Press, "Button2", ""}}));
    // Additions are saved as they are made, so cancelling the dialog does not undo them.
    EXPECT_EQ(form.ShowModal(), ModalResult::Cancel);
    // The raw file escapes the ü and the slash, yet python reads back the original text.
    EXPECT_NE(readFile(file).find(R"(["B\u00fccher\/Archiv"])"), std::string::npos);
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":""},"categories":["Bücher/Archiv"],"font":{"size":10},)"
                                 R"("keywords":["k","k"],"quickSelect":[],"templates":[]})");
    // Adding entries shows no message box, unlike deleting them.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocPropsForm, AFileChangedByAnotherHostIsNeverCutAtTheWrongPlace)
{
    const std::string original =
        R"({"categories":["A","B","C"],"templates":[{"templateName":"T1"},{"templateName":"T2"}]})";
    // Another host has removed "A" and "T2" since the lists were filled.
    const std::string changed = R"({"categories":["B","C"],"templates":[{"templateName":"T1"}]})";
    struct Case {
        const char* combo;
        const char* button;
        // For templates, Cancel answers the apply question raised by selecting, and Ok answers the
        // button's confirmation.
        std::vector<DialogButton> answers; // choosing a template asks first
        std::vector<std::string> refilled;
    };
    const Case cases[] = {
        {"cbCategories", "btCatDel", {DialogButton::Ok}, {"B", "C"}},
        {"cbSelectTemplate", "btDeleteTemplate", {DialogButton::Cancel, DialogButton::Ok}, {"T1"}},
        {"cbSelectTemplate", "btEditTemplate", {DialogButton::Cancel, DialogButton::Ok}, {"T1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        writeFile(file, original);
        form.InitialiseCbCategories();
        form.initialiseCbSelectTemplate();
        writeFile(file, changed);
        for (DialogButton button : c.answers)
            answer(button);
        form.select(c.combo, 1);
        form.press(c.button);
        // In each case the form reports that the entry is no longer where it was, writes nothing,
        // and refills the list from the file with no selection.
        EXPECT_NE(boxes().back().field("text").find(" is no longer "), std::string::npos)
            << boxes().back().field("text");
        EXPECT_EQ(readFile(file), changed);
        EXPECT_EQ(form.control(c.combo).ItemIndex, -1);
        EXPECT_EQ(form.control(c.combo).Items, c.refilled);
    }
}

TEST_F(DocPropsForm, ADamagedFileIsReportedByEveryOperationAndKept)
{
    // Truncated JSON that cannot be parsed.
    const std::string damaged = R"({"categories":["A"],)";
    writeFile(file, damaged);
    // A second form, so the fixture's form, created while the file was still readable, plays no
    // part.
    TWordProp other;
    EXPECT_THROW(other.FormCreate(), UserDataFileError);
    EXPECT_TRUE(other.cbCategories.Items.empty());
    input("new");
    // The addition throws and the list stays empty; nothing is added to the list without also
    // reaching the file.
    EXPECT_THROW(other.btCatAddClick(), UserDataFileError);
    EXPECT_TRUE(other.cbCategories.Items.empty());
    // A list of another type refuses the addition by name, and the file stays as it was.
    writeFile(file, R"({"keywords":"k"})");
    input("k2");
    EXPECT_THROW(other.btKeyAddClick(), UserDataFileError);
    EXPECT_EQ(readFile(file), R"({"keywords":"k"})");
    other.InitialiseCbKeywords();
    EXPECT_TRUE(other.cbKeywords.Items.empty());
}

} // namespace
