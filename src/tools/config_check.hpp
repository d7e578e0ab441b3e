#pragma once
// What the administrator's tool checks in a configuration file: the file as the add-in reads it (its size), its JSON
// syntax, every problem the add-in's loader finds in it, and its signature.

#include "addin/config/problems.hpp"
#include "addin/config/signature.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::tools {

// The bytes of a file, read no further than one byte past the add-in's limit.
struct ConfigFile {
    std::string bytes;
    bool tooLarge = false; // larger than the add-in reads; bytes then hold only the beginning
};

// Throws json::FileError "cannot read FILE: REASON" when the file cannot be opened or read, or is a folder.
ConfigFile readConfigFile(const std::filesystem::path& file);

// The problems of the file's content: one error for a file too large or not JSON (with line and column), otherwise
// every problem the add-in's loader reports, found by loading the file as the add-in does.
addin::ConfigProblems contentProblems(const ConfigFile& file);

// An error when the file is not signed or its signature does not match; nothing when it does.
std::optional<addin::ConfigProblem> signatureProblem(std::string_view bytes, const addin::SignatureFrame& frame);

// One line of the tool's report: "FILE: error: PATH: TEXT", with ":LINE:COLUMN" after FILE for a syntax error.
std::string reportLine(const std::string& file, const addin::ConfigProblem& problem);

} // namespace mkw::tools
