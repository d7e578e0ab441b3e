#pragma once
// A mail's attachment saved to a working file, to be worked on (protected, restored) or to have its Seal Box header
// read: by the Seal Box commands, and by the checks before send that judge an envelope by the name it records.

#include "crypto/sealbox_format.hpp"
#include "platform/office/outlook.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::addin {

// Saves the attachment, known to the user as `name`, as the working file `file`. Raises SealboxError when the disk
// is full, and what the host raised when it cannot be saved otherwise; no part of the file is left then.
void saveAttachment(platform::outlook::Attachment& attachment, const std::string& name,
                    const std::filesystem::path& file);

// The header of the Seal Box envelope the attachment is, read from a copy saved as `copy`; none for a file that is
// no envelope (a Generic copy) or whose header does not read. The copy is gone when the call returns. Raises as
// saveAttachment.
std::optional<SealboxHeader> attachmentEnvelopeHeader(platform::outlook::Attachment& attachment,
                                                      const std::string& name, const std::filesystem::path& copy);

} // namespace mkw::addin
