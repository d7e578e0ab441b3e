#include "addin/send/attachment_checks.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/progress_form.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/sealbox/saved_attachment.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "addin/send/attachment_kind.hpp"
#include "addin/send/attachment_levels.hpp"
#include "addin/send/attachment_marking.hpp"
#include "addin/send/attachment_names.hpp"
#include "addin/send/attachment_verdict.hpp"
#include "addin/send/office_readers.hpp"
#include "addin/send/temp_copies.hpp"
#include "platform/com.hpp"
#include "platform/system.hpp"

#include <optional>

namespace mkw::addin {

namespace {

constexpr const char* kCaption = "Markwarden";

// One attachment's copy, read for its classification.
struct ExaminedCopy {
    std::string fileName; // the attachment's name, as the summary shows it
    std::filesystem::path copy;
    std::optional<AttachmentKind> kind; // of the attachment's name; none for a kind the check does not examine
};

// An office attachment whose marking is missing, or cannot be read or evaluated, is unreadable.
void evaluateOffice(AttachmentLevels& levels, const TRelForm& form, int mailLevel, const std::string& fileName,
                    const std::optional<std::string>& v)
{
    if (v) {
        try {
            levels.evaluate(form, mailLevel, fileName, *v, MarkingSource::office);
            return;
        } catch (const MarkingError&) {
        }
    }
    levels.addUnreadable(fileName);
}

void evaluate(AttachmentLevels& levels, const TRelForm& form, int mailLevel, const std::string& fileName,
              std::optional<AttachmentKind> kind, const std::optional<std::string>& v)
{
    if (kind != AttachmentKind::pdf) return evaluateOffice(levels, form, mailLevel, fileName, v);
    // A PDF without a readable marking is one without marking.
    levels.evaluate(form, mailLevel, fileName, v.value_or(""), MarkingSource::pdf);
}

// A failure that names the copy names the attachment instead: the user knows it by its name, and the copy's private
// path tells nothing (it is gone once the check ends).
std::string namedAsTheUserKnowsIt(std::string message, const ExaminedCopy& e)
{
    for (const std::string& copyName : {e.copy.string(), e.copy.filename().string()}) {
        for (std::size_t at = message.find(copyName); at != std::string::npos;
             at = message.find(copyName, at + e.fileName.size()))
            message.replace(at, copyName.size(), e.fileName);
    }
    return message;
}

void examine(AttachmentLevels& levels, const TRelForm& form, int mailLevel, const ExaminedCopy& e)
{
    // An envelope is judged by what it holds, whatever the attachment is called: the marking the protecting side
    // recorded, readable without a key. Any other file (a Generic copy is the plain file under another name) is read
    // as its kind below.
    const SavedCopy read = readSavedCopy(e.copy, e.fileName);
    switch (read.holds) {
    case SavedCopy::Holds::envelope:
        // A file of a kind the check does not examine, protected without a marking, adds nothing, as it would in
        // clear.
        if (!read.kind && read.marking.empty()) return;
        return evaluate(levels, form, mailLevel, e.fileName, read.kind, read.marking);
    case SavedCopy::Holds::damaged:
        return evaluate(levels, form, mailLevel, e.fileName, e.kind, std::nullopt);
    case SavedCopy::Holds::plainFile:
        break;
    }
    if (!e.kind) return;
    std::optional<std::string> v;
    try {
        v = readAttachmentMarking(*e.kind, e.copy);
    } catch (const DocumentRefused& refused) {
        // A file its application will not open is unreadable, with the application's reason; the check goes on.
        return levels.addUnreadable(e.fileName, namedAsTheUserKnowsIt(refused.what(), e));
    }
    evaluate(levels, form, mailLevel, e.fileName, e.kind, v);
}

} // namespace

bool AttachmentChecks::verifyEmailAttachments()
{
    const TStringList& banned = initialised(globals().bannedFileTypes);
    std::string names;
    if (OutlookItemPtr item = getActiveInspectorMail(host_.FOutlook)) {
        try {
            auto attachments = item->Attachments();
            const int n = attachments->Count();
            // The copies of protected attachments, read for the name their envelope records.
            std::optional<TempCopyFolder> folder;
            for (int i = 1; i <= n; ++i) {
                try {
                    auto attachment = attachments->Item(i);
                    const std::string fileName = attachment->FileName();
                    bool isBanned = isBannedExtension(attachmentExtension(fileName), banned);
                    if (!isBanned && hasSealboxExtension(fileName)) {
                        if (!folder) folder.emplace();
                        const auto header = attachmentEnvelopeHeader(*attachment, fileName, folder->copyPath(i, ""));
                        isBanned = header && isBannedExtension(attachmentExtension(header->FileName), banned);
                    }
                    if (isBanned) names += "\r" + fileName;
                } catch (const std::exception&) {
                }
            }
        } catch (const std::exception&) {
        }
    }
    if (names.empty()) return true;
    showErrorBox("ERROR: An disapproved filetype is attached to the email\r(delete the file(s))\r" + names,
                 platform::DialogButton::Abort);
    return false;
}

void AttachmentChecks::getEmailWordAttachmentsClassification(std::string& summaryText, int& classLevel)
{
    AddInGlobals& g = globals();
    const TRelForm& form = initialised(g.RelForm);
    AttachmentLevels levels;
    summaryText = levels.summaryText;
    classLevel = levels.classLevel;
    const OutlookItemPtr item = getActiveInspectorMail(host_.FOutlook);
    if (!item) return;
    const int mailLevel = getClassLevel(form, getEmailUserProp(item, kCurrentMarkProp));

    ProgressShown progress(initialised(g.ProgressForm), platform::system().ui().cursorPosition());
    std::optional<TempCopyFolder> folder;
    auto attachments = item->Attachments();
    const int n = attachments->Count();
    for (int i = 1; i <= n; ++i) {
        // The count is read again for the bar, as the host may have lost an attachment meanwhile.
        progress.step(i, attachments->Count());
        auto attachment = attachments->Item(i);
        const std::string fileName = attachment->FileName();
        const std::string extension = attachmentExtension(fileName);
        const std::optional<AttachmentKind> kind = examinedAttachmentKind(extension);
        // A protected copy (".mwx") of any kind may be an envelope that records a marking.
        if (!kind && !hasSealboxExtension(fileName)) continue;
        if (!folder) folder.emplace();
        const ExaminedCopy e{fileName, folder->copyPath(i, kind ? extension : ""), kind};
        try {
            attachment->SaveAsFile(e.copy.string());
            examine(levels, form, mailLevel, e);
        } catch (const platform::ComError& error) {
            throw platform::ComError(error.result(), namedAsTheUserKnowsIt(error.what(), e));
        }
        PrivateTempFolder::remove(e.copy);
    }
    summaryText = levels.summaryText;
    classLevel = levels.classLevel;
}

bool AttachmentChecks::verifyEmailClassToAttachClass()
{
    AddInGlobals& g = globals();
    const bool allow = g.config.allowLowerAttachmentClassification;
    const bool warn = g.config.warnLowerAttachmentClassification;
    if (allow && !warn) return true;
    std::string summaryText;
    int classLevel = 0;
    getEmailWordAttachmentsClassification(summaryText, classLevel);
    if (summaryText.empty()) return true;
    const OutlookItemPtr item = getActiveInspectorItem(host_.FOutlook);
    if (!item) return true;
    if (getClassLevel(initialised(g.RelForm), getEmailUserProp(item, kCurrentMarkProp)) >= classLevel) return true;
    const AttachmentVerdictBox box = attachmentVerdictBox(allow, warn, classLevel, summaryText);
    const platform::DialogButton pressed = showMessageBox(kCaption, box.text, box.icon, box.buttons);
    return box.userMayConfirm && pressed == platform::DialogButton::Ok;
}

} // namespace mkw::addin
