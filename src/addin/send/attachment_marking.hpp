#pragma once
// The marking an attachment's plain file carries, read as the check before send reads it. Protection records it in
// a Seal Box envelope's header, so that the check can judge the envelope without a key.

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

} // namespace mkw::addin
