// The rules of the attachment checks before send that need no host: extensions and the banned list, the examined
// kinds, the summary lines and levels, and the message box chosen by the allow and warn switches.

#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/send/attachment_kind.hpp"
#include "addin/send/attachment_levels.hpp"
#include "addin/send/attachment_names.hpp"
#include "addin/send/attachment_verdict.hpp"

#include <gtest/gtest.h>

namespace {

using namespace mkw::addin;
using mkw::platform::DialogButton;
using mkw::platform::MessageIcon;

// The cases pin down two functions together. withoutSealboxExtension drops each trailing ".mwx" in
// any case ("report.docx.mwx.mwx" gives "report.docx"), but only at the very end, so
// "setup.exe.mwx." keeps it. attachmentExtension returns the uppercased last extension after
// trailing dots and spaces are trimmed. It is empty when no dot is left ("x.", "..") or when the
// last dot comes before a slash, backslash or drive colon.
TEST(AttachmentNames, ExtensionLooksThroughProtectedCopies)
{
    struct Case {
        const char* name;
        const char* withoutMwx;
        const char* extension;
    };
    for (const Case& c : {
             Case{"setup.exe", "setup.exe", ".EXE"},
             Case{"SETUP.Exe", "SETUP.Exe", ".EXE"},
             Case{"readme", "readme", ""},
             Case{"x.", "x.", ""},
             Case{".", ".", ""},
             Case{"..", "..", ""},
             Case{"setup.exe.", "setup.exe.", ".EXE"},
             Case{"setup.exe . ", "setup.exe . ", ".EXE"},
             Case{"setup.exe.mwx.", "setup.exe.mwx.", ".MWX"},
             Case{"archive.tar.gz", "archive.tar.gz", ".GZ"},
             Case{"dir.d\\file", "dir.d\\file", ""},
             Case{"dir.d/file", "dir.d/file", ""},
             Case{"c:file", "c:file", ""},
             Case{"setup.exe.mwx", "setup.exe", ".EXE"},
             Case{"setup.exe.MWX", "setup.exe", ".EXE"},
             Case{"report.docx.mwx.mwx", "report.docx", ".DOCX"},
             Case{"plain.mwx", "plain", ""},
             Case{".mwx", "", ""},
             Case{"dir.mwx/file", "dir.mwx/file", ""},
         }) {
        // Both calls get the raw name: "setup.exe.mwx" must give ".EXE" straight from
        // attachmentExtension, so that function strips the protected-copy suffix itself rather
        // than relying on the caller.
        EXPECT_EQ(withoutSealboxExtension(c.name), c.withoutMwx) << c.name;
        EXPECT_EQ(attachmentExtension(c.name), c.extension) << c.name;
    }
}

// An extension is banned when it is one of the list, whole: a part of a banned extension is not.
TEST(AttachmentNames, BannedIsAnEntryOfTheList)
{
    // Entries are written uppercase with their dot, the form attachmentExtension produces.
    const std::vector<std::string> banned{".EXE", ".BAT"};
    struct Case {
        const char* extension;
        bool banned;
    };
    // The match is exact and case-sensitive: ".exe" is not banned by ".EXE", and an extension with
    // extra or missing characters (".EXEC", ".EX", ".BAT.") never matches. Callers must therefore
    // pass the uppercased extension.
    for (const Case& c : {Case{".EXE", true}, Case{".BAT", true}, Case{".EX", false}, Case{".", false}, Case{"", false},
                          Case{".DOCX", false}, Case{".exe", false}, Case{"EXE", false}, Case{".BAT.", false},
                          Case{".EXEC", false}, Case{"X.EXE", false}})
        EXPECT_EQ(isBannedExtension(c.extension, banned), c.banned) << c.extension;
    // Neither "." nor any other extension matches when the list holds no entries.
    EXPECT_FALSE(isBannedExtension(".", {})) << "an empty list bans nothing";
    // Entries as configurations write them, without the dot.
    for (const Case& c :
         {Case{".EXE", true}, Case{".EX", false}, Case{".", false}, Case{".BATCH", false}, Case{"E.BAT", false}})
        EXPECT_EQ(isBannedExtension(c.extension, {"EXE", "BAT"}), c.banned) << c.extension;
}

// Only the seven uppercase extensions map to a kind. The macro-enabled ".DOCM" and the lowercase
// ".docx" give nullopt, so the input must already be uppercased.
TEST(AttachmentKinds, OnlyWordExcelPowerPointAndPdfAreExamined)
{
    struct Case {
        const char* extension;
        std::optional<AttachmentKind> kind;
    };
    for (const Case& c :
         {Case{".DOCX", AttachmentKind::word}, Case{".DOC", AttachmentKind::word}, Case{".XLSX", AttachmentKind::excel},
          Case{".XLS", AttachmentKind::excel}, Case{".PPTX", AttachmentKind::powerPoint},
          Case{".PPT", AttachmentKind::powerPoint}, Case{".PDF", AttachmentKind::pdf}, Case{".DOCM", std::nullopt},
          Case{".TXT", std::nullopt}, Case{"", std::nullopt}, Case{".docx", std::nullopt}})
        EXPECT_EQ(examinedAttachmentKind(c.extension), c.kind) << c.extension;
}

// Levels of the marking fixture: U 0, R 1, C 2; S has no integer level.
std::string marking(const std::string& xClass)
{
    // Only x-class varies. x-rel stays empty, so the evaluated level comes from the class alone.
    return R"({"type":"Normal","x-class":")" + xClass + R"(","x-rel":[],"app":"Word"})";
}

TEST(AttachmentLevels, OneLinePerFindingAndTheHighestLevel)
{
    // s.form is the classification form whose levels the comment above marking lists.
    mkw::addin::testing::MarkingSetup s;
    struct Row {
        const char* file;
        std::string v; // empty optional: unreadable
        MarkingSource source;
        // true sends the row through addUnreadable, and v is then ignored.
        bool unreadable;
    };
    struct Case {
        const char* what;
        int mailLevel;
        std::vector<Row> rows;
        std::string summary;
        // The highest level after all rows. kUnclassifiedLevel wins over any numeric level.
        int classLevel;
    };
    // A line is added only when a level is strictly above the mail's: at mail level 1, U (0) and
    // "r" (1, matched to R despite the case) add nothing. An unknown class or empty marking gets
    // the "NO PROPER" wording, with the office hint only for MarkingSource::office. An unreadable
    // file gets the "NO CLASSIFICATION" wording. Every line ends in "\r".
    const Case cases[] = {
        {"at or below the mail adds nothing",
         1,
         {{"a.docx", marking("U"), MarkingSource::office, false}, {"b.pdf", marking("r"), MarkingSource::pdf, false}},
         "",
         1},
        {"above the mail names the classification",
         0,
         {{"a.docx", marking("C"), MarkingSource::office, false},
          {"b.xlsx", marking("R"), MarkingSource::office, false}},
         "a.docx: CONFIDENTIAL\rb.xlsx: RESTRICTED\r",
         2},
        {"unknown class, office and PDF wording",
         2,
         {{"a.pptx", marking("X"), MarkingSource::office, false}, {"b.pdf", "", MarkingSource::pdf, false}},
         "a.pptx: WARNING: FILE HAS NO PROPER CLASSIFICATION (open and classify it)\r"
         "b.pdf: WARNING: FILE HAS NO PROPER CLASSIFICATION\r",
         kUnclassifiedLevel},
        {"a level that is no integer is unknown",
         0,
         {{"s.docx", marking("S"), MarkingSource::office, false}},
         "s.docx: WARNING: FILE HAS NO PROPER CLASSIFICATION (open and classify it)\r",
         kUnclassifiedLevel},
        {"unreadable, and a later higher level never lowers it",
         0,
         {{"a.doc", "", MarkingSource::office, true}, {"b.docx", marking("C"), MarkingSource::office, false}},
         "a.doc: WARNING: FILE HAS NO CLASSIFICATION (open and classify it)\rb.docx: CONFIDENTIAL\r",
         kUnclassifiedLevel},
        {"the mail's level -1 reports every classified attachment",
         -1,
         {{"a.docx", marking("U"), MarkingSource::office, false}},
         "a.docx: UNCLASSIFIED\r",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh AttachmentLevels per case, so neither the summary nor the level carries over
        // from the previous case.
        AttachmentLevels levels;
        for (const Row& r : c.rows) {
            if (r.unreadable)
                levels.addUnreadable(r.file);
            else
                levels.evaluate(s.form, c.mailLevel, r.file, r.v, r.source);
        }
        EXPECT_EQ(levels.summaryText, c.summary);
        EXPECT_EQ(levels.classLevel, c.classLevel);
    }
}

TEST(AttachmentLevels, TheFirstClassificationOfALevelIsNamed)
{
    mkw::addin::testing::MarkingSetup s;
    // A second classification, "CP", with level text "2", the same level as C. The summary still
    // names CONFIDENTIAL, the classification of that level added first, not the one the marking
    // names.
    s.form.addClassification({"CONFIDENTIAL PLUS", "", 0, true, "", "", "", "CP", "2", "3"});
    AttachmentLevels levels;
    levels.evaluate(s.form, 0, "a.docx", marking("CP"), MarkingSource::office);
    EXPECT_EQ(levels.summaryText, "a.docx: CONFIDENTIAL\r");
    // A level whose text is written otherwise than in plain decimal names no classification.
    s.form.addClassification({"ODD", "", 0, true, "", "", "", "O", "+7", "3"});
    // A level text such as "+7" is not treated like an unknown class. evaluate throws MarkingError
    // instead of adding a warning line.
    EXPECT_THROW(levels.evaluate(s.form, 0, "b.docx", marking("O"), MarkingSource::office), MarkingError);
}

// Only allow together with warn gives a warning box with OK and Cancel, which the user may
// confirm. Every other tested combination gives an error box with Abort alone. kUnclassifiedLevel
// selects the "not classified" head; level 3 selects the "higher classification" head.
TEST(AttachmentVerdict, AllowAndWarnChooseTheBox)
{
    const std::string summary = "a.docx: SECRET\r";
    struct Case {
        bool allow;
        bool warn;
        int classLevel;
        MessageIcon icon;
        std::vector<DialogButton> buttons;
        const char* head;
    };
    const char* warnUnclassified = "Warning: An attachment is not classified.\r(press OK to send anyway)";
    const char* warnHigher =
        "Warning: An attached file has a higher classification than the email.\r(press OK to send anyway)";
    const char* errorUnclassified =
        "Error: An attached file does not have a classification marking\r(delete the file or open it and mark it)";
    const char* errorHigher = "Error: An attached file has a higher classification than the email!\r(delete file "
                              "or increase email classification)";
    const std::vector<DialogButton> okCancel{DialogButton::Ok, DialogButton::Cancel};
    const std::vector<DialogButton> abort{DialogButton::Abort};
    for (const Case& c : {
             Case{true, true, kUnclassifiedLevel, MessageIcon::Warning, okCancel, warnUnclassified},
             Case{true, true, 3, MessageIcon::Warning, okCancel, warnHigher},
             Case{false, true, kUnclassifiedLevel, MessageIcon::Error, abort, errorUnclassified},
             Case{false, true, 3, MessageIcon::Error, abort, errorHigher},
             Case{false, false, kUnclassifiedLevel, MessageIcon::Error, abort, errorUnclassified},
             Case{false, false, 3, MessageIcon::Error, abort, errorHigher},
         }) {
        SCOPED_TRACE(c.head);
        const AttachmentVerdictBox box = attachmentVerdictBox(c.allow, c.warn, c.classLevel, summary);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        // The text is the head, a blank line made of two "\r", then the summary unchanged.
        EXPECT_EQ(box.text, std::string(c.head) + "\r\r" + summary);
        EXPECT_EQ(box.userMayConfirm, c.allow && c.warn);
    }
}

} // namespace
