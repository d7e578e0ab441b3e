#pragma once
// What the administrator's tool checks in a configuration file: its size, its JSON syntax, every problem the add-in's
// loader finds in it, and its signature.

#include "addin/config/problems.hpp"
#include "addin/config/signature.hpp"
#include "tools/config_file.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace mkw::tools {

// The problems of the file's content: one error for a file too large or not JSON (with line and column), otherwise
// every problem the add-in's loader reports, found by loading the file as the add-in does.
addin::ConfigProblems contentProblems(const ConfigFile& file);

// An error when the file is not signed or its signature does not match; nothing when it does.
std::optional<addin::ConfigProblem> signatureProblem(std::string_view bytes, const addin::SignatureFrame& frame);

// One line of the tool's report: "FILE: error: PATH: TEXT", with ":LINE:COLUMN" after FILE for a syntax error. The
// names and values it quotes from the file are shown readable (text::readableText): a line break or an escape
// sequence in them can neither make a line of its own nor reach the terminal.
std::string reportLine(const std::string& file, const addin::ConfigProblem& problem);

} // namespace mkw::tools
