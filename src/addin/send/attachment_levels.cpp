/*
 * Adds to the summary of the check before send, one attachment at a time, and keeps the highest
 * level seen. A marking that names no configured level, or one that could not be read, raises the
 * level to kUnclassifiedLevel. Once it is there, std::max keeps it there for the rest of the mail.
 */
#include "addin/send/attachment_levels.hpp"

#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"

#include <algorithm>

namespace mkw::addin {

namespace {

constexpr const char* kOfficeLevelUnknown = ": WARNING: FILE HAS NO PROPER CLASSIFICATION (open and classify it)";
constexpr const char* kPdfLevelUnknown = ": WARNING: FILE HAS NO PROPER CLASSIFICATION";
constexpr const char* kUnreadable = ": WARNING: FILE HAS NO CLASSIFICATION (open and classify it)";

// The display name of the first classification whose level text is the level in decimal.
const std::string& classificationNameOfLevel(const TRelForm& form, int level)
{
    // Levels are stored as text in the form, so the numeric level is turned back into decimal to
    // find its name; level 3 matches classLevel "3", not "03".
    const std::string decimal = std::to_string(level);
    for (const TClassification& c : form.classifications())
        if (c.classLevel == decimal) return c.name;
    throw MarkingError("no classification has the level " + decimal);
}

} // namespace

void AttachmentLevels::evaluate(const TRelForm& form, int mailLevel, const std::string& fileName, const std::string& v,
                                MarkingSource source)
{
    const int w = getClassLevel(form, v);
    // getClassLevel answers -1 for a marking it does not recognise. With w at -1, the outranking
    // line below is skipped whenever mailLevel is at least -1, and std::max leaves classLevel at
    // kUnclassifiedLevel.
    if (w == -1) {
        summaryText += fileName + (source == MarkingSource::pdf ? kPdfLevelUnknown : kOfficeLevelUnknown) + "\r";
        classLevel = kUnclassifiedLevel;
    }
    if (mailLevel < w) summaryText += fileName + ": " + classificationNameOfLevel(form, w) + "\r";
    classLevel = std::max(classLevel, w);
}

void AttachmentLevels::addUnreadable(const std::string& fileName, const std::string& reason)
{
    // With no reason the line ends at the fixed warning; with one, " - " and the reason follow
    // before the CR.
    summaryText += fileName + kUnreadable + (reason.empty() ? "" : " - " + reason) + "\r";
    classLevel = kUnclassifiedLevel;
}

} // namespace mkw::addin
