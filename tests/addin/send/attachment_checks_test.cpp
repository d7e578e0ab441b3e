// The classification check of attachments in the simulated mail host, over real documents: LibreOffice-written
// packages and legacy files, PDFs with and without the marking line, protected copies (".mwx") of both kinds, and
// damaged files; the copies' folder, the hidden readers and the progress window in every path.

#include "addin/core/progress_form.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/pdf/pdf_test_support.hpp"
#include "addin/send/attachment_levels.hpp"
#include "addin/send/send_fixture.hpp"
#include "addin/send/temp_copies.hpp"
#include "crypto/sealbox_protect.hpp"
#include "sim/document_samples.hpp"
#include "support/test_files.hpp"

#include <sstream>
#include <sys/stat.h>

namespace {

using namespace mkw::addin;
using mkw::platform::DialogButton;
using mkw::sim::ScriptedAnswer;

class AttachmentCheck : public SendTest {
protected:
    // The name the document fixtures keep their marking under.
    AttachmentCheck() { g().xMarkingName = "xMarkingName"; }
    std::string pdf(const std::optional<std::string>& metadataLine)
    {
        return mkw::test::readFile(mkw::test::samplePdf(
            dir / "sample.pdf", metadataLine ? std::optional(*metadataLine + "\n") : std::nullopt));
    }
    // A Seal Box envelope of the fixture, in PIN mode at the cheapest cost readers accept, recording the fixture's
    // name or the one given.
    static std::string envelope(const std::string& fixtureName, const std::string& markingText,
                                const std::string& recordedName = "")
    {
        std::istringstream plain(fixture(fixtureName));
        std::ostringstream out;
        mkw::SealboxProtectWithPin(plain, out, recordedName.empty() ? fixtureName : recordedName, markingText, "1234",
                                   mkw::SealboxScryptCost{10, 1, 1});
        return out.str();
    }
    std::pair<std::string, int> classify()
    {
        std::string summary;
        int level = -2;
        module.getEmailWordAttachmentsClassification(summary, level);
        return {summary, level};
    }
    mkw::test::TempFolder dir;
};

TEST_F(AttachmentCheck, EachKindIsReadWhereItKeepsItsMarking)
{
    const std::string secret = marking("SECRET");
    struct Case {
        const char* name;
        std::string content;
        std::string line; // after the name; empty: no line
        int level;
    };
    const Case cases[] = {
        {"report.docx", fixture("lo_marked.docx"), ": SECRET", 3},
        {"links_45k.docx", fixture("links_45k.docx"), ": SECRET", 3},
        {"budget.xlsx", fixture("lo_marked.xlsx"), ": CONFIDENTIAL", 2},
        {"budget.xls", fixture("lo_marked.xls"), ": CONFIDENTIAL", 2},
        {"slides.pptx", fixture("lo_marked.pptx"),
         ": WARNING: FILE HAS NO PROPER CLASSIFICATION (open and classify it)", kUnclassifiedLevel},
        {"plain.docx", fixture("lo_plain.docx"), ": WARNING: FILE HAS NO CLASSIFICATION (open and classify it)",
         kUnclassifiedLevel},
        {"marked.pdf", pdf("xMarkingName=" + secret), ": SECRET", 3},
        {"notes.pdf", pdf(std::nullopt), ": WARNING: FILE HAS NO PROPER CLASSIFICATION", kUnclassifiedLevel},
        {"damaged.pdf", "%PDF-1.4 nothing else", ": WARNING: FILE HAS NO PROPER CLASSIFICATION", kUnclassifiedLevel},
        {"macro.docm", fixture("lo_marked.docx"), "", 0},
        {"public.pdf", pdf("xMarkingName=" + marking("PUBLIC")), "", 0},
        // Protected copies: a Generic one holds the plain bytes, an envelope tells its recorded marking.
        {"report.docx.mwx", fixture("lo_marked.docx"), ": SECRET", 3},
        {"sealed.docx.mwx", envelope("lo_marked.docx", secret), ": SECRET", 3},
        {"sealed.pdf.mwx", envelope("lo_plain.docx", marking("CONFIDENTIAL")), ": CONFIDENTIAL", 2},
        {"unmarked.xlsx.mwx", envelope("lo_marked.xlsx", ""),
         ": WARNING: FILE HAS NO PROPER CLASSIFICATION (open and classify it)", kUnclassifiedLevel},
        {"damaged.docx.mwx", envelope("lo_marked.docx", secret).substr(0, 40),
         ": WARNING: FILE HAS NO CLASSIFICATION (open and classify it)", kUnclassifiedLevel},
        // An envelope is judged by what it holds, whatever the attachment is called.
        {"memo.txt.mwx", envelope("lo_marked.docx", secret), ": SECRET", 3},
        {"memo.mwx", envelope("lo_marked.docx", secret, "memo.txt"), ": SECRET", 3},
        {"figures.csv.mwx", envelope("lo_marked.docx", "", "figures.csv"), "", 0},
        {"notes.txt.mwx", "\x4CkwSealBoxCrypt\x1A" + envelope("lo_marked.docx", secret).substr(16),
         ": WARNING: FILE HAS NO CLASSIFICATION (open and classify it)", kUnclassifiedLevel},
        {"copy.txt.mwx", "a Generic copy of a text", "", 0},
        {"memo.docx", envelope("lo_plain.docx", secret, "memo.docx"), ": SECRET", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach(c.name, c.content);
        const auto [summary, level] = classify();
        EXPECT_EQ(summary, c.line.empty() ? "" : c.name + c.line + "\r");
        EXPECT_EQ(level, c.level == 0 ? level : c.level);
        EXPECT_EQ(runningReaders(), 0u);
        EXPECT_EQ(leftCopies(), 0u);
        outlook.closeInspector(outlook.inspectors().back());
    }
}

// The banned list tests the name an envelope records as well as the attachment's own.
TEST_F(AttachmentCheck, AnEnvelopeIsBannedByTheNameItRecords)
{
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("tool.txt.mwx", envelope("lo_plain.docx", "", "tool.exe"));
    mail->attachments->attach("notes.txt.mwx", envelope("lo_plain.docx", "", "notes.txt"));
    mail->attachments->attach("copy.txt.mwx", "a Generic copy");
    mail->attachments->attach("setup.bat.mwx", envelope("lo_plain.docx", "", "setup.txt"));
    EXPECT_FALSE(module.verifyEmailAttachments());
    EXPECT_EQ(newBoxes().back().field("text"), "ERROR: An disapproved filetype is attached to the email\r(delete the "
                                               "file(s))\r\rtool.txt.mwx\rsetup.bat.mwx");
    EXPECT_EQ(leftCopies(), 0u);
}

TEST_F(AttachmentCheck, TheSummaryFollowsTheAttachmentsAndTheBoxTheHighestLevel)
{
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("report.docx", fixture("lo_marked.docx"));
    mail->attachments->attach("notes.pdf", pdf(std::nullopt));
    mail->attachments->attach("readme.txt", "x");
    const auto [summary, level] = classify();
    EXPECT_EQ(summary, "report.docx: SECRET\rnotes.pdf: WARNING: FILE HAS NO PROPER CLASSIFICATION\r");
    EXPECT_EQ(level, kUnclassifiedLevel);
    EXPECT_FALSE(module.verifyEmailClassToAttachClass());
    EXPECT_EQ(newBoxes().back().field("text"),
              "Error: An attached file does not have a classification marking\r(delete the file or open it and mark "
              "it)\r\r" +
                  summary);
    // Every Office attachment had a hidden instance of its own, ended when done.
    EXPECT_EQ(machine.automationServers().created(), 2);
    EXPECT_EQ(runningReaders(), 0u);
}

TEST_F(AttachmentCheck, EachOfficeFileHasAHiddenInstanceOfItsOwnThatEndsWithIt)
{
    struct Case {
        const char* name;
        const char* fixtureName;
        std::vector<std::string> events; // event, and what it concerns
    };
    const Case cases[] = {
        {"report.docx",
         "lo_marked.docx",
         {"create", "put Visible=False", "open", "close arguments=0", "quit", "release"}},
        {"budget.xlsx",
         "lo_marked.xlsx",
         {"create", "put Visible=False", "open", "close arguments=False", "quit", "release"}},
        // The presentation host is not told to quit; it ends when released.
        {"slides.pptx", "lo_marked.pptx", {"create", "open", "close arguments=", "release"}},
    };
    machine.user().setCursorPosition({40, 70});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = machine.transcript().entries("automation").size();
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach(c.name, fixture(c.fixtureName));
        classify();
        std::vector<std::string> events;
        const auto all = machine.transcript().entries("automation");
        for (std::size_t i = before; i < all.size(); ++i) {
            std::string event = all[i].field("event");
            if (event == "put") event += " " + all[i].field("member") + "=" + all[i].field("value");
            if (event == "close") event += " arguments=" + all[i].field("arguments");
            events.push_back(event);
        }
        EXPECT_EQ(events, c.events);
        outlook.closeInspector(outlook.inspectors().back());
    }
    // The progress window stood at the mouse cursor and is hidden again.
    EXPECT_EQ(g().ProgressForm->Left, 40);
    EXPECT_EQ(g().ProgressForm->Top, 70);
    EXPECT_EQ(g().ProgressForm->pb.Position, 100);
    EXPECT_FALSE(g().ProgressForm->Visible());
}

TEST_F(AttachmentCheck, AllowAndWarnDecideWhetherTheUserMaySendAnyway)
{
    struct Case {
        bool allow;
        bool warn;
        std::optional<DialogButton> answer; // none: no box is expected
        bool passes;
        int readersStarted;
    };
    for (const Case& c : {Case{false, false, DialogButton::Abort, false, 1},
                          Case{false, true, DialogButton::Abort, false, 1}, Case{true, true, DialogButton::Ok, true, 1},
                          Case{true, true, DialogButton::Cancel, false, 1}, Case{true, false, std::nullopt, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.allow) + std::to_string(c.warn));
        g().config.allowLowerAttachmentClassification = c.allow;
        g().config.warnLowerAttachmentClassification = c.warn;
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach("report.docx", fixture("lo_marked.docx"));
        const int started = machine.automationServers().created();
        const std::size_t shown = boxes().size();
        if (c.answer) machine.user().expect(ScriptedAnswer::press(*c.answer));
        EXPECT_EQ(outlook.send(mail), c.passes);
        EXPECT_EQ(boxes().size(), shown + (c.answer ? 1 : 0));
        if (c.answer && c.allow) {
            EXPECT_EQ(boxes().back().field("text").find("Warning: An attached file has a higher classification"), 0u);
        }
        EXPECT_EQ(machine.automationServers().created() - started, c.readersStarted);
        EXPECT_EQ(machine.user().pendingAnswers(), 0u);
        if (!c.passes) outlook.closeInspector(outlook.inspectors().back()); // a passed send closed it
    }
}

TEST_F(AttachmentCheck, AttachmentsAtOrBelowTheMailPassSilently)
{
    auto mail = markedMail("SECRET");
    mail->attachments->attach("report.docx", fixture("lo_marked.docx"));
    mail->attachments->attach("budget.xlsx", fixture("lo_marked.xlsx"));
    EXPECT_TRUE(outlook.send(mail));
    EXPECT_EQ(newBoxes().size(), 0u);
}

// A file its application will not open (damaged, encrypted, beyond its reader's limits) is unreadable, with the
// application's reason, which names the attachment as the user knows it, never the private copy; the check goes on
// to the next attachment, and the send stops at the verdict box, never at an exception box.
TEST_F(AttachmentCheck, AFileItsApplicationRefusesIsUnreadableWithTheReason)
{
    const struct {
        const char* name;
        std::string content;
        const char* reason;
    } cases[] = {
        {"broken.docx", "PK\x03\x04 not a package", "damaged"},
        {"broken.xlsx", "PK\x03\x04 not a package", "damaged"},
        {"broken.pptx", "PK\x03\x04 not a package", "damaged"},
        {"locked.docx", fixture("encrypted_package.docx"), "encrypted"},
        {"shared.docx", fixture("shared_header.docx"), "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach("report.docx", fixture("lo_marked.docx"));
        mail->attachments->attach(c.name, c.content);
        mail->attachments->attach("budget.xlsx", fixture("lo_marked.xlsx"));
        const std::string summary = "report.docx: SECRET\r" + std::string(c.name) +
                                    ": WARNING: FILE HAS NO CLASSIFICATION (open and classify it) - The file " +
                                    c.name + " cannot be opened: " + c.reason + ".\rbudget.xlsx: CONFIDENTIAL\r";
        EXPECT_EQ(classify(), std::make_pair(summary, kUnclassifiedLevel));
        const std::size_t shown = boxes().size();
        EXPECT_FALSE(outlook.send(mail));
        ASSERT_EQ(boxes().size(), shown + 1) << "reported once";
        EXPECT_EQ(boxes().back().field("text"), "Error: An attached file does not have a classification marking\r"
                                                "(delete the file or open it and mark it)\r\r" +
                                                    summary);
        EXPECT_FALSE(mail->sent);
        EXPECT_EQ(runningReaders(), 0u);
        EXPECT_EQ(leftCopies(), 0u);
        EXPECT_FALSE(g().ProgressForm->Visible());
        outlook.closeInspector(outlook.inspectors().back());
    }
}

// Small files that cost a reader without limits seconds and hundreds of megabytes: each is unreadable within the
// limits, never a pass, although each carries (or would give) a marking below the mail's. A PDF counts as one
// without marking; an Office file that its application refuses to open is unreadable and keeps the send stopped.
TEST_F(AttachmentCheck, HostileAttachmentsAreUnreadableNeverAPass)
{
    for (const char* name : {"objstm_bomb.pdf", "metadata_bomb.pdf", "xref_claims.pdf", "objstm_repeats.pdf",
                             "encrypt_objstm.pdf", "ascii85_zeros.pdf", "objstm_many.pdf"}) {
        SCOPED_TRACE(name);
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach(name, fixture(name));
        const auto [summary, level] = classify();
        EXPECT_EQ(summary, std::string(name) + ": WARNING: FILE HAS NO PROPER CLASSIFICATION\r");
        EXPECT_EQ(level, kUnclassifiedLevel);
        EXPECT_EQ(leftCopies(), 0u);
        outlook.closeInspector(outlook.inspectors().back());
    }
    for (const char* name : {"attributes.docx", "namespaces.docx", "attributes.xlsx", "claims_zip64.docx"}) {
        SCOPED_TRACE(name);
        auto mail = markedMail("INTERNAL");
        mail->attachments->attach(name, mkw::test::readFile(mkw::sim::testing::crafted(name)));
        const std::size_t shown = boxes().size();
        EXPECT_FALSE(outlook.send(mail));
        EXPECT_EQ(boxes().size(), shown + 1);
        EXPECT_FALSE(mail->sent);
        EXPECT_EQ(runningReaders(), 0u);
        EXPECT_EQ(leftCopies(), 0u);
        outlook.closeInspector(outlook.inspectors().back());
    }
}

// Large real PDFs, a document of 120,000 pages in object streams and a linearised one, are read with their SECRET
// marking, which outranks the mail.
TEST_F(AttachmentCheck, LargeRealPdfsAreReadWithTheirMarking)
{
    auto mail = markedMail("INTERNAL");
    for (const char* name : {"pages_objstm.pdf", "linearized.pdf"}) {
        mkw::test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/data/attachments/make_costly_pdfs.py " +
                       mkw::test::quoted(dir.path()) + " " + name);
        mail->attachments->attach(name, mkw::test::readFile(dir / name));
    }
    const auto [summary, level] = classify();
    EXPECT_EQ(summary, "pages_objstm.pdf: SECRET\rlinearized.pdf: SECRET\r");
    EXPECT_EQ(level, 3);
}

// Office files whose parts stand under other names than the usual ones are read through their relationships.
TEST_F(AttachmentCheck, OfficeFilesAreReadThroughTheirRelationships)
{
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("relocated.docx", mkw::test::readFile(mkw::sim::testing::crafted("relocated.docx")));
    const auto [summary, level] = classify();
    EXPECT_EQ(summary, "relocated.docx: SECRET\r");
    EXPECT_EQ(level, 3);
    EXPECT_EQ(newBoxes().size(), 0u);
}

TEST_F(AttachmentCheck, WithoutAnApplicationDataFolderNoCopyIsMadeAndTheSendStaysStopped)
{
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("report.docx", fixture("lo_marked.docx"));
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false);
    const std::size_t shown = boxes().size();
    EXPECT_FALSE(outlook.send(mail));
    ASSERT_EQ(boxes().size(), shown + 1);
    EXPECT_NE(boxes().back().field("text").find("folder"), std::string::npos) << boxes().back().field("text");
    EXPECT_EQ(machine.automationServers().created(), 0);
    EXPECT_FALSE(g().ProgressForm->Visible());
}

TEST_F(AttachmentCheck, AttachmentNamesNeverPlaceACopyOutsideItsFolder)
{
    auto mail = markedMail("INTERNAL");
    mail->attachments->attach("../../escape.docx", fixture("lo_marked.docx"));
    mail->attachments->attach("..\\..\\escape.pdf", pdf(std::nullopt));
    mail->attachments->attach("/tmp/escape.xlsx", fixture("lo_marked.xlsx"));
    const auto [summary, level] = classify();
    EXPECT_EQ(summary, "../../escape.docx: SECRET\r..\\..\\escape.pdf: WARNING: FILE HAS NO PROPER "
                       "CLASSIFICATION\r/tmp/escape.xlsx: CONFIDENTIAL\r");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine.profile().root()))
        EXPECT_EQ(entry.path().filename().string().find("escape"), std::string::npos) << entry.path();
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.xlsx"));
}

TEST_F(AttachmentCheck, CopiesLiveInAFreshOwnerOnlyFolder)
{
    std::filesystem::path first;
    {
        TempCopyFolder a;
        TempCopyFolder b;
        EXPECT_NE(a.path(), b.path());
        EXPECT_EQ(a.path().parent_path(), appData());
        struct stat st {};
        ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(a.copyPath(3, ".DOCX"), a.path() / "Markwarden_TempData3.DOCX");
        mkw::test::writeFile(a.copyPath(1, ".PDF"), "x");
        first = a.path();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false);
    EXPECT_THROW(TempCopyFolder(), SpecialFolderError);
}

} // namespace
