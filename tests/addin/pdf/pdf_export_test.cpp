/*
 * Drives the PDF export buttons of Word, Excel, PowerPoint and the mail host in simulated hosts,
 * and checks what they write and report. The fixture replaces the host-marking steps in
 * pdfExportSteps with lambdas that record their calls in calls, so each test decides whether an
 * item counts as classified and which marking it carries. Results are read back in several ways:
 * from the PDF's metadata and info through external tools, from the export options the host
 * recorded, from the balloon memo, and from the message boxes and file dialogs in the transcript.
 * A successful export appends the line name=marking after the XMP packet, and a refused one leaves
 * no PDF.
 */
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/balloon.hpp"
#include "addin/pdf/pdf_metadata.hpp"
#include "addin/pdf/pdf_test_support.hpp"
#include "sim/document_properties.hpp"

namespace {

using namespace mkw::addin;
using namespace mkw::test;
using mkw::platform::HostType;
using mkw::sim::ScriptedAnswer;

// The marking text that the replaced steps return; each test expects it back verbatim in the PDF's
// metadata line.
const std::string kMarking = R"({"type":"Normal","x-class":"R","x-rel":["XAUS"],"app":"Word"})";

// A module connected to one simulated host, its configuration's marking name set, and the host-marking steps of
// the export played by the test.
class PdfExport : public AddInTest {
protected:
    // Only the classify step is replaced here; each test installs the reading steps its host uses.
    void connect(HostType type)
    {
        module.OnConnection(host(type));
        globals().xMarkingName = "xMarkingName";
        module.pdfExportSteps.classify = [this] { calls.push_back("classify"); };
    }
    void click(const std::string& id) { module.ribbonAction({id}, false); }
    // An existing document, opened: a new one would get the default marking, which needs a configuration.
    std::shared_ptr<mkw::sim::word::Document> openDocument(const std::string& name)
    {
        auto document = std::make_shared<mkw::sim::word::Document>(name);
        word.open(document);
        return document;
    }
    // Returns the memo's first line, or an empty text when the memo is empty. The tests expect the
    // latest numbered tip there.
    std::string lastTip()
    {
        const auto& items = globals().Balloon->Memo1.Items;
        return items.empty() ? std::string() : items.front();
    }
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes())
            texts.push_back(box.field("text"));
        return texts;
    }
    std::filesystem::path documents() { return *machine.profile().folderPath(mkw::platform::CSIDL_PERSONAL); }
    // Appending an empty element adds the trailing delimiter that the dialog's folder field holds.
    std::string documentsWithDelimiter() { return (documents() / "").string(); }

    TAddInModule module;
    // Documents are saved in this folder, so each PDF is written beside its document.
    TempFolder dir;
    std::vector<std::string> calls;
};

// The marking line follows the exported packet's last line, and the document properties are in the PDF's Info.
TEST_F(PdfExport, AClassifiedSavedWordDocumentIsExportedBesideItWithItsMarking)
{
    connect(HostType::Word);
    auto doc = openDocument("Report.docx");
    auto properties = std::make_shared<mkw::sim::DocumentProperties>(
        std::initializer_list<const char*>{"Title", "Subject", "Author"});
    properties->Item("Title")->SetValue("Q3 <results> & more");
    properties->Item("Author")->SetValue("Ann Example");
    doc->file.properties = properties;
    // Saving into dir makes the export write Report.pdf next to Report.docx.
    doc->file.saveAs(dir / "Report.docx");
    module.pdfExportSteps.getWordDocVariable = [this](const std::string& name) {
        calls.push_back("variable " + name);
        return kMarking;
    };

    // Exporting twice checks that the second export replaces the marking line instead of adding
    // one more, and that the tip number goes from 1 to 2.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        click("Word.Markwarden.PdfExport");
        const auto pdf = dir / "Report.pdf";
        const std::string meta = pdfinfoMeta(pdf);
        EXPECT_TRUE(meta.starts_with("<?xpacket begin="));
        // The marking line comes after the packet's end and a CRLF, and is itself ended by CRLF.
        EXPECT_TRUE(meta.ends_with("<?xpacket end=\"w\"?>\r\nxMarkingName=" + kMarking + "\r\n")) << meta;
        EXPECT_EQ(meta.find("xMarkingName="), meta.rfind("xMarkingName=")); // one line, however often exported
        // Inside the XMP packet, the title appears XML-escaped.
        EXPECT_NE(meta.find("Q3 &lt;results&gt; &amp; more"), std::string::npos);
        EXPECT_TRUE(qpdfChecks(pdf));
        const std::string info = run("pdfinfo " + quoted(pdf));
        EXPECT_NE(info.find("Title:           Q3 <results> & more\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Author:          Ann Example\n"), std::string::npos);
        EXPECT_EQ(lastTip(), std::to_string(round) + ") PDF document created: " + pdf.string());
    }
    // Each export reads the variable twice, which gives four reads over two rounds.
    EXPECT_EQ(calls, (std::vector<std::string>{"variable xMarkingName", "variable xMarkingName",
                                               "variable xMarkingName", "variable xMarkingName"}));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(word.documents().front()->saves, 3); // the Save As, then one save per export

    using Doc = mkw::platform::word::Document;
    ASSERT_TRUE(doc->lastExport);
    const Doc::ExportOptions& o = *doc->lastExport;
    EXPECT_EQ(o.OutputFileName, (dir / "Report.pdf").string());
    // Compared as one tuple, so a mismatch shows every option at once.
    EXPECT_EQ(std::tie(o.ExportFormat, o.OpenAfterExport, o.OptimizeFor, o.Range, o.From, o.To, o.Item),
              std::make_tuple(17, false, 0, 0, 1, 1, 0));
    EXPECT_EQ(std::tie(o.IncludeDocProps, o.KeepIRM, o.CreateBookmarks, o.DocStructureTags, o.BitmapMissingFonts,
                       o.UseISO19005_1),
              std::make_tuple(true, true, 0, true, true, false));
}

// Cancels every save, so a save that the export attempts leaves the document unsaved.
struct CancelEverySave : mkw::platform::word::ApplicationEvents {
    void DocumentBeforeSave(const std::shared_ptr<mkw::platform::word::Document>&, bool&, bool& cancel) override
    {
        cancel = true;
    }
};

TEST_F(PdfExport, AWordDocumentNotClassifiedOrNotSavedIsNotExported)
{
    const std::string notClassified =
        "ERROR: Document has not been classified.\r(classify the document and export it afterwards.)";
    const std::string notSaved = "ERROR: Document has not been saved.\r(Save the document and export it afterwards.)";
    struct Case {
        const char* what;
        std::string marking;
        bool savedBefore;
        bool cancelSaves;
        std::string box;
        std::vector<std::string> calls;
    };
    // Only the unclassified document calls the classify step; the unsaved ones fail on the save
    // and call no step.
    const Case cases[] = {
        {"not classified", "", true, false, notClassified, {"classify"}},
        {"never saved", kMarking, false, false, notSaved, {}},
        {"its save cancelled", kMarking, true, true, notSaved, {}},
    };
    connect(HostType::Word);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.transcript().clear();
        calls.clear();
        auto doc = openDocument("Report.docx");
        if (c.savedBefore) doc->file.saveAs(dir / "Report.docx");
        // The change forces the export to save again, which the canceller then blocks.
        doc->file.saved = false; // changed since
        CancelEverySave canceller;
        if (c.cancelSaves) word.advise(&canceller);
        module.pdfExportSteps.getWordDocVariable = [&](const std::string&) { return c.marking; };

        click("Word.Markwarden.PdfExport");
        // Unadvised right after the click, so the local canceller is not still registered when it
        // goes out of scope.
        word.unadvise(&canceller);
        // The transcript was cleared for this case, so this box is the only one the case raised.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].field("text"), c.box);
        EXPECT_EQ(boxes()[0].field("icon"), "error");
        EXPECT_EQ(boxes()[0].field("buttons"), "Abort");
        EXPECT_EQ(calls, c.calls);
        EXPECT_FALSE(doc->lastExport);
        EXPECT_FALSE(std::filesystem::exists(dir / "Report.pdf"));
    }
}

TEST_F(PdfExport, AWorkbookIsCheckedSavedAndExportedWithItsProperty)
{
    connect(HostType::Excel);
    auto wb = excel.openWorkbook("Budget.xlsx");
    wb->file.saveAs(dir / "Budget.xlsx");
    bool marked = false;
    bool editing = false;
    // Throws while editing is set, like a sheet whose cell is being edited.
    module.pdfExportSteps.verifyMarkerInSheet = [&] {
        calls.push_back("verify");
        if (editing) throw mkw::platform::ComError(mkw::platform::E_FAIL, "the cell is being edited");
        return marked;
    };
    module.pdfExportSteps.getExcelDocProperty = [&](const std::string& name) {
        calls.push_back("property " + name);
        return kMarking;
    };
    const auto pdf = dir / "Budget.pdf";

    editing = true;
    click("Excel.Markwarden.PdfExport");
    // A throwing check gives only a tip asking to finish the edit, and no error box.
    EXPECT_EQ(lastTip(), "1) Finalise editing cell (press return) - then export");
    EXPECT_TRUE(boxes().empty());

    editing = false;
    click("Excel.Markwarden.PdfExport");
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "ERROR: Workbook has not been classified.\r(classify the workbook and export it afterwards.)"}));
    // Each click verifies once; the second click, finding the sheet unmarked, then calls classify.
    EXPECT_EQ(calls, (std::vector<std::string>{"verify", "verify", "classify"}));
    EXPECT_FALSE(std::filesystem::exists(pdf));

    marked = true;
    calls.clear();
    click("Excel.Markwarden.PdfExport");
    // Once the sheet is marked, the property is read and classify is not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"verify", "property xMarkingName"}));
    EXPECT_TRUE(pdfinfoMeta(pdf).ends_with("\r\nxMarkingName=" + kMarking + "\r\n"));
    EXPECT_TRUE(qpdfChecks(pdf));
    EXPECT_EQ(lastTip(), "2) PDF document created: " + pdf.string());
    ASSERT_TRUE(wb->lastExport);
    const auto& o = *wb->lastExport;
    EXPECT_EQ(std::tie(o.Type, o.Filename, o.Quality, o.IncludeDocProperties, o.IgnorePrintAreas, o.OpenAfterPublish),
              std::make_tuple(0, pdf.string(), 0, true, false, false));
    EXPECT_FALSE(o.From);
    EXPECT_FALSE(o.To);

    // A workbook never saved.
    auto fresh = excel.openWorkbook("Book2");
    click("Excel.Markwarden.PdfExport");
    EXPECT_EQ(boxTexts().back(), "ERROR: Document has not been saved.\r(Save the document and export it afterwards.)");
    EXPECT_FALSE(fresh->lastExport);
}

// An export whose marking cannot be read is an error the user sees, never a "PDF document created".
TEST_F(PdfExport, AnExportWithoutAReadableMarkingIsReportedAsAFailure)
{
    struct Case {
        const char* what;
        std::string markingName;
        std::string property;
    };
    // The first case has a marking name but an empty property; the second has no marking name, as
    // when no configuration is loaded.
    const Case cases[] = {{"the property empty", "xMarkingName", ""}, {"no configuration loaded", "", kMarking}};
    connect(HostType::Excel);
    auto wb = excel.openWorkbook("Budget.xlsx");
    wb->file.saveAs(dir / "Budget.xlsx");
    module.pdfExportSteps.verifyMarkerInSheet = [] { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.transcript().clear();
        globals().xMarkingName = c.markingName;
        module.pdfExportSteps.getExcelDocProperty = [&](const std::string&) { return c.property; };
        click("Excel.Markwarden.PdfExport");
        ASSERT_EQ(boxes().size(), 1u);
        // Either case raises one error box under the add-in's name and no tip.
        EXPECT_EQ(boxes()[0].field("caption"), kAddInName); // the framework's error box
        EXPECT_EQ(lastTip(), "");
        // No marking line can be read back from Budget.pdf.
        EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / "Budget.pdf").string()), "");
    }
}

TEST_F(PdfExport, EachPresentationOptionExportsItsOutputType)
{
    connect(HostType::PowerPoint);
    auto deck = powerpoint.newPresentation("Deck.pptx");
    deck->file.saveAs(dir / "Deck.pptx");
    module.pdfExportSteps.powerPointEnsureMarkings = [] { return true; };
    module.pdfExportSteps.getPowerPointDocProperty = [](const std::string&) { return kMarking; };
    // Captions in menu order, each paired with the output type its export must record.
    const std::pair<const char*, int> options[] = {{"One Slide per page", 1},
                                                   {"Two Slides per page", 2},
                                                   {"Four Slides per page", 8},
                                                   {"Six Slides per page", 4},
                                                   {"Nine Slides per page", 9},
                                                   {"Notes", 5},
                                                   {"Outline", 6}};
    int item = 0;
    for (const auto& [caption, outputType] : options) {
        SCOPED_TRACE(caption);
        const std::string id = "PowerPoint.Markwarden.PdfExport.Menu.Item" + std::to_string(++item);
        ASSERT_EQ(module.findRibbonControl(id)->Caption, caption);
        // Removes the previous option's PDF, so the metadata read below comes from this export.
        std::filesystem::remove(dir / "Deck.pdf");
        click(id);
        ASSERT_TRUE(deck->lastExport);
        const auto& o = *deck->lastExport;
        EXPECT_EQ(o.OutputType, outputType);
        EXPECT_EQ(o.Path, (dir / "Deck.pdf").string());
        EXPECT_EQ(std::tie(o.FixedFormatType, o.Intent, o.FrameSlides, o.HandoutOrder, o.PrintHiddenSlides, o.RangeType,
                           o.SlideShowName),
                  std::make_tuple(2, 2, -1, 2, 0, 1, std::string("SlideShowName")));
        EXPECT_EQ(
            std::tie(o.IncludeDocProperties, o.KeepIRM, o.DocStructureTags, o.BitmapMissingFonts, o.UseISO19005_1),
            std::make_tuple(true, false, true, true, false));
        EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / "Deck.pdf").string()), kMarking);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PdfExport, ANewPresentationIsSavedThroughTheSaveAsDialogFirst)
{
    connect(HostType::PowerPoint);
    bool ensured = false;
    module.pdfExportSteps.powerPointEnsureMarkings = [&] { return ensured; };
    module.pdfExportSteps.getPowerPointDocProperty = [](const std::string&) { return kMarking; };
    auto deck = powerpoint.newPresentation("Presentation1");
    const std::string option = "PowerPoint.Markwarden.PdfExport.Menu.Item1";

    // The marking check runs before the save dialog, so a refusal opens no dialog.
    click(option); // the marking checks refuse: they have said why, nothing else happens
    EXPECT_TRUE(machine.transcript().entries("file-dialog").empty());
    EXPECT_TRUE(boxes().empty());

    ensured = true;
    click(option); // the dialog is cancelled
    auto dialogs = machine.transcript().entries("file-dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    // The save dialog opens in the Documents folder, with its trailing delimiter.
    EXPECT_EQ(dialogs[0].field("folder"), documentsWithDelimiter());
    EXPECT_EQ(dialogs[0].field("dialog"), "save");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"ERROR: Presentation has not been saved.\r(Save the presentation "
                                                    "and export it afterwards.)"}));
    EXPECT_FALSE(deck->lastExport);

    machine.user().expect(ScriptedAnswer::chooseFile(dir / "Plan.pptx"));
    click(option);
    EXPECT_EQ(deck->FullName(), (dir / "Plan.pptx").string());
    EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / "Plan.pdf").string()), kMarking);
    // Still one box: the one from the cancelled dialog, since the successful export raises none.
    EXPECT_EQ(boxes().size(), 1u);
}

// The dialog saves in the presentation format: a name chosen without an extension gets it, as the host's dialog adds
// it; a name of another format is refused, the presentation stays unsaved, and the export says so.
TEST_F(PdfExport, ThePresentationSaveAsDialogSavesOnlyPresentationFiles)
{
    connect(HostType::PowerPoint);
    module.pdfExportSteps.powerPointEnsureMarkings = [] { return true; };
    module.pdfExportSteps.getPowerPointDocProperty = [](const std::string&) { return kMarking; };
    auto deck = powerpoint.newPresentation("Presentation1");
    const std::string option = "PowerPoint.Markwarden.PdfExport.Menu.Item1";

    machine.user().expect(ScriptedAnswer::chooseFile(dir / "Plan.txt"));
    click(option);
    // An empty path means the presentation is still unsaved.
    EXPECT_EQ(deck->Path(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "Plan.txt"));
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("The document cannot be saved as \"Plan.txt\": this application saves .pptx files only"),
              std::string::npos)
        << texts[0];

    machine.user().expect(ScriptedAnswer::chooseFile(dir / "Plan"));
    click(option);
    // The dialog's default extension turns "Plan" into Plan.pptx, and the PDF follows that name.
    EXPECT_EQ(deck->FullName(), (dir / "Plan.pptx").string());
    EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / "Plan.pdf").string()), kMarking);
}

TEST_F(PdfExport, AMarkedMailIsExportedToTheFileTheUserChooses)
{
    connect(HostType::Outlook);
    auto mail = std::make_shared<mkw::sim::outlook::Item>();
    mail->setSubject("Re: Q3/Q4 results?");
    // A compose window: the mail's body is edited in a word-processor document.
    auto inspector = outlook.openInspector(mail);
    ASSERT_NE(inspector->WordEditor(), nullptr);
    module.pdfExportSteps.GetEmailProp = [&](const std::shared_ptr<mkw::platform::outlook::Item>& item,
                                             const std::string& name) {
        calls.push_back("header " + name);
        // Only this mail carries a marking; any other item reads as unmarked.
        return item == mail ? kMarking : std::string();
    };
    const std::string button = "OutlookCompose.Markwarden.PdfExport";
    // The control reports itself hidden, yet ribbonAction still runs its action.
    EXPECT_FALSE(module.findRibbonControl(button)->Visible);
    EXPECT_EQ(module.getMailSubject(), "Re: Q3/Q4 results?");

    click(button); // cancelled
    auto dialogs = machine.transcript().entries("file-dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].field("title"), "Email PDF Export - Select/Set Filename");
    EXPECT_EQ(dialogs[0].field("folder"), documentsWithDelimiter());
    // The default name is the subject with invalid characters replaced by '_' and .pdf added: "Re:
    // Q3/Q4 results?" becomes "Re_ Q3_Q4 results_.pdf".
    EXPECT_EQ(dialogs[0].field("name"), "Re_ Q3_Q4 results_.pdf");

    machine.user().expect(ScriptedAnswer::chooseFile(dir / "mail")); // the dialog adds its default extension
    click(button);
    const auto pdf = dir / "mail.pdf";
    EXPECT_TRUE(pdfinfoMeta(pdf).ends_with("\r\nxMarkingName=" + kMarking + "\r\n"));
    EXPECT_TRUE(qpdfChecks(pdf));
    EXPECT_EQ(lastTip(), "1) PDF document created: " + pdf.string());
    EXPECT_TRUE(boxes().empty());
    // The header is read on each click, including the one whose dialog was cancelled, so the
    // marking is checked before the dialog opens.
    EXPECT_EQ(calls, (std::vector<std::string>{"header xMarkingName", "header xMarkingName"}));
}

TEST_F(PdfExport, AMailWithoutMarkingOrAnotherItemOnlyGetsTheWarning)
{
    connect(HostType::Outlook);
    module.pdfExportSteps.GetEmailProp = [](const auto&, const std::string&) { return std::string(); };
    auto mail = std::make_shared<mkw::sim::outlook::Item>();
    auto appointment = std::make_shared<mkw::sim::outlook::Item>(mkw::platform::outlook::olAppointment);
    appointment->setSubject("Meeting");
    // The unmarked mail and the appointment each get the same warning, and neither opens a file
    // dialog.
    for (const auto& item : {mail, appointment}) {
        machine.transcript().clear();
        outlook.openInspector(item);
        click("OutlookCompose.Markwarden.PdfExport");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].field("text"), "WARNING: The Email has currently no classification\r(set the "
                                            "classification which will appear in the PDF export)");
        EXPECT_EQ(boxes()[0].field("icon"), "warning");
        EXPECT_EQ(boxes()[0].field("buttons"), "Cancel");
        EXPECT_TRUE(machine.transcript().entries("file-dialog").empty());
    }
    EXPECT_EQ(module.getMailSubject(), ""); // not a mail
}

} // namespace
