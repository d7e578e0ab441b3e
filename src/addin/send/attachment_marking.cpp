/*
 * Reads an attachment's marking by its kind: PDF metadata directly, office files through
 * automation. It also tells a saved copy that is a Seal Box envelope from a plain file.
 * readSavedCopy decides what a copy holds, and readAttachmentMarking reads a plain copy of an
 * examined kind.
 */
#include "addin/send/attachment_marking.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/pdf/pdf_metadata.hpp"
#include "addin/send/attachment_names.hpp"
#include "addin/send/office_readers.hpp"
#include "crypto/sealbox_open.hpp"
#include "platform/com.hpp"

namespace mkw::addin {

std::optional<std::string> readAttachmentMarking(AttachmentKind kind, const std::filesystem::path& file)
{
    const std::string& xMarkingName = globals().xMarkingName;
    // The same configured marking name is used as the PDF metadata key and as the office variable
    // or property name.
    if (kind == AttachmentKind::pdf) return getPDFMetadataValue(xMarkingName, file.string());
    return readOfficeMarking(kind, file, xMarkingName);
}

std::string plainFileMarking(const std::filesystem::path& file, const std::string& attachmentName)
{
    // The kind comes from the attachment's name, not from the saved file's, since the copy may sit
    // under another name.
    const std::optional<AttachmentKind> kind = examinedAttachmentKind(attachmentExtension(attachmentName));
    if (!kind) return {};
    try {
        // A marking that could not be read and a ComError both become an empty text, which the
        // check counts as unclassified.
        return readAttachmentMarking(*kind, file).value_or("");
    } catch (const platform::ComError&) {
        return {};
    }
}

SavedCopy readSavedCopy(const std::filesystem::path& file, const std::string& fileName)
{
    SealboxHeader header;
    SavedCopy read;
    switch (SealboxReadHeader(file, header)) {
    case SealboxResult::Ok:
        read.holds = SavedCopy::Holds::envelope;
        // The recorded name wins. For example, a header name "data.bin" on the attachment
        // "report.pdf.mwx" falls back to the attachment's kind, pdf.
        read.kind = examinedAttachmentKind(attachmentExtension(header.FileName));
        if (!read.kind) read.kind = examinedAttachmentKind(attachmentExtension(fileName));
        read.marking = std::move(header.Marking);
        break;
    case SealboxResult::NotAnEnvelope:
        read.holds = SavedCopy::Holds::plainFile;
        break;
    // Every result other than Ok and NotAnEnvelope counts as a damaged envelope.
    default:
        read.holds = SavedCopy::Holds::damaged;
        break;
    }
    return read;
}

} // namespace mkw::addin
