#pragma once
// The attachments whose classification the check before send reads, by extension, and where each kind keeps it.

#include <optional>
#include <string>

namespace mkw::addin {

enum class AttachmentKind { word, excel, powerPoint, pdf };

// The kind of an upper-cased extension with its dot (".DOCX", ".XLS", ".PDF", ...); none for every other extension,
// whose attachments are not examined.
std::optional<AttachmentKind> examinedAttachmentKind(const std::string& extension);

} // namespace mkw::addin
