#pragma once
// The file name a simulated host saves a document under: the Save As dialog that asks the user for it, and the name
// made of the user's choice. The hosts save their own format only, and add its extension as the office programs do.

#include "platform/message_box.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

// The chosen name as it is when it ends in the host's extension (".docx", in any letter case); with the host's
// extension added when what follows its last dot is no document format's extension, so that "Minutes 2024.03.05"
// and "Q3 v1.2" are saved as "Minutes 2024.03.05.docx" and "Q3 v1.2.pptx"; nothing when it ends in another format's
// extension (".doc", ".csv", ".pdf"), which the host does not write: a file named for another format would not be
// read as what it holds.
std::optional<std::filesystem::path> savedFileName(const std::filesystem::path& chosen, std::string_view extension);

// The host's Save As dialog for its format ("Word Document", ".docx"), opening in the folder given.
platform::FileDialogRequest saveAsDialogRequest(const std::string& formatName, const std::string& extension,
                                                const std::string& initialFolder);

} // namespace mkw::sim
