#pragma once
// Reading the marking JSON text that the add-in stored in a Word, Excel or PowerPoint file, by opening the file in
// a hidden instance of its application through automation: the Word document variable, or the custom document
// property, named by the marking name.

#include "addin/send/attachment_kind.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace mkw::addin {

// The marking of the file in an instance made for this one file and ended (Word, Excel) or released (PowerPoint)
// before the call returns, whichever way it returns. None when the file opened but the value could not be read.
// Raises platform::ComError when the application cannot be started or refuses to open the file.
std::optional<std::string> readOfficeMarking(AttachmentKind kind, const std::filesystem::path& file,
                                             const std::string& xMarkingName);

} // namespace mkw::addin
