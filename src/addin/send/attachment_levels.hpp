#pragma once
// What the classification check before send learns of a mail's attachments: one summary line per attachment worth
// reporting, and the highest level met, where an unclassified or unreadable attachment counts above every level.

#include <limits>
#include <string>

namespace mkw::addin {

class TRelForm;

// The level of an attachment without a usable classification: above every configured level, never lowered again.
inline constexpr int kUnclassifiedLevel = std::numeric_limits<int>::max();

// How an attachment's classification was read: from an office document, or from a PDF's metadata, whose missing
// marking is worded differently.
enum class MarkingSource { office, pdf };

struct AttachmentLevels {
    std::string summaryText; // lines of file name and finding, each ended by CR
    int classLevel = 0;

    // One attachment's marking JSON text v against the mail's level: a line and the unclassified level when v names
    // no configured classification; a line with the classification's display name when it outranks the mail; the
    // highest level kept. Raises MarkingError when no classification's level text is the level in decimal.
    void evaluate(const TRelForm& form, int mailLevel, const std::string& fileName, const std::string& v,
                  MarkingSource source);
    // An office attachment whose marking could not be read at all; the reason, when one is known, follows the line's
    // text.
    void addUnreadable(const std::string& fileName, const std::string& reason = "");
};

} // namespace mkw::addin
