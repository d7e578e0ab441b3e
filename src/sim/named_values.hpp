#pragma once
// What the document readers give: named text values in the order the file holds them, and how reading went; and the
// kinds of document they read.

#include <string>
#include <utility>
#include <vector>

namespace mkw::sim {

enum class DocumentKind { wordProcessing, spreadsheet, presentation };

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// How a reader fared with a document file. Anything but `read` leaves no values.
enum class ReadStatus {
    read,        // the file was read; it may hold no values
    cannotOpen,  // the file is missing or cannot be opened
    notThatKind, // not a document of the kind asked for (another format, or no document at all)
    damaged,     // a document of that kind whose structure, or a part the reader needs, is broken
    encrypted,   // protected by a password
    tooLarge,    // beyond the reader's limits (file size, number of entries, part size)
    unsupported, // a kind or version whose values cannot be read soundly
};

// The status in words, for messages and transcripts: "read", "cannot open", "not that kind", ...
const char* readStatusText(ReadStatus status);

} // namespace mkw::sim
