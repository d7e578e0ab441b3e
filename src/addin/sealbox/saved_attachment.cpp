/*
 * Saves a mail's attachment through the host to a working file and, for header checks, reads the
 * envelope header from such a copy and then deletes it. Both paths go through saveAttachment, so a
 * failed save leaves no partial file behind and reports a full disk in its own words.
 */
#include "addin/sealbox/saved_attachment.hpp"

#include "addin/core/private_temp_folder.hpp"
#include "addin/sealbox/sealbox_error.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "crypto/sealbox_open.hpp"
#include "platform/com.hpp"

#include <sys/statvfs.h>

namespace mkw::addin {

namespace fs = std::filesystem;

namespace {

// True when the file system of the folder has no block left for the user.
bool diskIsFull(const fs::path& folder)
{
    struct statvfs st {};
    // f_bavail counts the blocks free to unprivileged users. A failed statvfs call counts as not
    // full, so the host's own error is rethrown instead.
    return ::statvfs(folder.c_str(), &st) == 0 && st.f_bavail == 0;
}

} // namespace

void saveAttachment(platform::outlook::Attachment& attachment, const std::string& name, const fs::path& file)
{
    try {
        attachment.SaveAsFile(file.string());
    } catch (const platform::ComError&) {
        // Asked before the part written goes, which gives its blocks back.
        const bool full = diskIsFull(file.parent_path());
        PrivateTempFolder::remove(file);
        if (full)
            throw SealboxError("The disk is full: the attachment " + shownName(name) +
                               " cannot be saved to be worked on (free some disk space and try again).");
        throw;
    }
}

std::optional<SealboxHeader> attachmentEnvelopeHeader(platform::outlook::Attachment& attachment,
                                                      const std::string& name, const fs::path& copy)
{
    saveAttachment(attachment, name, copy);
    SealboxHeader header;
    const SealboxResult read = SealboxReadHeader(copy, header);
    // The copy is removed before the result is judged, so an unreadable header leaves no file
    // either, and the same copy path can be reused for the next attachment.
    PrivateTempFolder::remove(copy);
    if (read != SealboxResult::Ok) return std::nullopt;
    return header;
}

} // namespace mkw::addin
