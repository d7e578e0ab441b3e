#pragma once
// Reading the marking JSON text that the add-in stored in a Word, Excel or PowerPoint file, by opening the file in
// a hidden instance of its application through automation: the Word document variable, or the custom document
// property, named by the marking name.

#include "addin/send/attachment_kind.hpp"
#include "platform/com.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::addin {

// The application refused to open the file (damaged, encrypted, beyond what it reads): the file is unreadable, and
// the message, the application's own, says why.
class DocumentRefused : public platform::ComError {
public:
    using ComError::ComError;
};

// The marking of the file in an instance made for this one file and ended (Word, Excel) or released (PowerPoint)
// before the call returns, whichever way it returns. None when the file opened but the value could not be read.
// Raises DocumentRefused when the application refuses to open the file, and platform::ComError when it cannot be
// started or fails otherwise.
std::optional<std::string> readOfficeMarking(AttachmentKind kind, const std::filesystem::path& file,
                                             const std::string& xMarkingName);

} // namespace mkw::addin
