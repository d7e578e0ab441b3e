/*
 * Maps an upper-cased file extension to the kind of attachment the check before send examines,
 * using a fixed table of seven extensions.
 */
#include "addin/send/attachment_kind.hpp"

#include <utility>

namespace mkw::addin {

namespace {

constexpr std::pair<const char*, AttachmentKind> kExaminedExtensions[] = {
    {".DOCX", AttachmentKind::word}, {".DOC", AttachmentKind::word},       {".XLSX", AttachmentKind::excel},
    {".XLS", AttachmentKind::excel}, {".PPT", AttachmentKind::powerPoint}, {".PPTX", AttachmentKind::powerPoint},
    {".PDF", AttachmentKind::pdf},
};

} // namespace

std::optional<AttachmentKind> examinedAttachmentKind(const std::string& extension)
{
    // The match is exact and case-sensitive, so ".docx" or ".DOCX " give none; callers pass
    // attachmentExtension's upper-cased form.
    for (const auto& [examined, kind] : kExaminedExtensions)
        if (extension == examined) return kind;
    return std::nullopt;
}

} // namespace mkw::addin
