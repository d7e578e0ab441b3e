#pragma once
// The marking an attachment's plain file carries, read as the check before send reads it. Protection records it in
// a Seal Box envelope's header, with the plain file's name, so that the checks can judge an envelope by what it holds
// without a key, whatever the attachment is called.

#include "addin/send/attachment_kind.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::addin {

// The marking JSON text a Word, Excel or PowerPoint file keeps (read through a hidden instance of its application),
// or the value of a PDF's metadata; none when an office file opened but its value could not be read. Raises
// platform::ComError as readOfficeMarking does.
std::optional<std::string> readAttachmentMarking(AttachmentKind kind, const std::filesystem::path& file);

// The marking of a file saved from the attachment of that name, whose extension tells the kind: empty for a kind the
// check does not examine and for a file whose marking cannot be read, which the check then counts as unclassified.
std::string plainFileMarking(const std::filesystem::path& file, const std::string& attachmentName);

// What an attachment's saved copy holds, for the classification check: a Seal Box envelope is judged by what it
// records, whatever the attachment is called.
struct SavedCopy {
    enum class Holds { envelope, plainFile, damaged };
    Holds holds = Holds::plainFile;
    // An envelope: the kind its recorded name tells, or else the kind of the attachment's own name, and the recorded
    // marking.
    std::optional<AttachmentKind> kind;
    std::string marking;
};

// Reads the copy saved as file of the attachment named fileName: an envelope (its header reads), a damaged envelope
// (it begins with the envelope's magic or close to it, but its header does not read), or any other file.
SavedCopy readSavedCopy(const std::filesystem::path& file, const std::string& fileName);

} // namespace mkw::addin
