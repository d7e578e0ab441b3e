#pragma once
// The document variables of a binary word-processor document (.doc, Word 97 and later). The "WordDocument" stream
// starts with the file information block (FIB), which says which table stream ("0Table" or "1Table") holds the
// document's tables, whether the document is encrypted, and where in the table stream the variables are
// (fcStwUser, lcbStwUser): an extended string table of the names (UTF-16), followed by one UTF-16 string per name
// with its value. Both structures are outside input and every count and length in them is checked.

#include "sim/named_values.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

struct WordFileInfo {
    bool beforeWord97 = false; // a Word 6 or Word 95 document, whose tables are laid out otherwise
    bool encrypted = false;
    std::string tableStream; // "0Table" or "1Table"
    std::uint32_t variablesOffset = 0;
    std::uint32_t variablesLength = 0; // 0: the document has no variables
};

// How many bytes at the start of the "WordDocument" stream hold every FIB field read here.
inline constexpr std::size_t kWordFileInfoBytes = 4096;

// Reads the FIB from the start of the "WordDocument" stream; nothing when it is not one.
std::optional<WordFileInfo> readWordFileInfo(std::string_view wordDocumentStart);

// The variables from the lcbStwUser bytes at fcStwUser of the table stream; nothing when they are not a well-formed
// extended string table with its values, and also when they are an 8-bit table, which Word 97 and later never write.
std::optional<NamedValues> readWordVariables(std::string_view variables);

} // namespace mkw::sim
