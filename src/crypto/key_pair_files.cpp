#include "crypto/key_pair_files.hpp"

#include "crypto/cert_wrapper.hpp"

#include "json/file_writer.hpp"
#include "json/held_entry.hpp"
#include "json/temporary_file.hpp"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw {

namespace {

constexpr std::string_view kPendingPrivate = ".mkw-pending-private.";
constexpr std::string_view kPendingPublic = ".mkw-pending-public.";

std::string pendingName(std::string_view prefix, const std::string& address)
{
    return std::string(prefix) + address;
}

// A regular file of the user's own under the name in the open folder; a symbolic link is not one.
bool isOwnFile(int folder, const std::string& name)
{
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// A rename can take the name: nothing is there, or something other than a folder.
bool isFreeForAFile(int folder, const std::string& name)
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return !S_ISDIR(st.st_mode);
}

bool moveWithin(int folder, const std::string& from, const std::string& to)
{
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

// Puts the address's replacement in place, in the open folder whose pending files the caller holds: what is left of a
// committed one goes to its own names, the private file first; the pending private file of one that was not
// committed goes. True when nothing is left pending.
bool settleHeld(int folder, const std::string& address)
{
    const std::string pendingPrivate = pendingName(kPendingPrivate, address);
    const std::string pendingPublic = pendingName(kPendingPublic, address);
    if (!isOwnFile(folder, pendingPublic))
        return !isOwnFile(folder, pendingPrivate) || ::unlinkat(folder, pendingPrivate.c_str(), 0) == 0;
    if (isOwnFile(folder, pendingPrivate) && !moveWithin(folder, pendingPrivate, address + kPrivateExtension))
        return false;
    return moveWithin(folder, pendingPublic, address + kPublicExtension);
}

// Takes the pending file of that name from the process that left it, when there is one: false when it stands there
// but cannot be taken (its writer still holds it, or it is no file of the user's own).
bool takePending(int folder, const std::string& name, json::open_entry& taken)
{
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    taken = json::take_left_behind(folder, name, false);
    return static_cast<bool>(taken);
}

// Writes a new file's whole bytes, readable by its owner alone, flushed to disk.
bool writeWhole(json::TemporaryFile& file, std::string_view bytes)
{
    return file.fd() >= 0 && ::fchmod(file.fd(), 0600) == 0 && file.write(bytes, true);
}

} // namespace

bool ReplaceKeyPairFiles(const std::filesystem::path& folder, const std::string& address, std::string_view privateFile,
                         std::string_view publicFile)
{
    // A replacement an ended process left is settled first: its pending names are about to be taken again.
    FinishKeyPairReplacements(folder);
    const json::open_entry open = json::open_folder(folder, true);
    const int dir = open.fd();
    const std::string pendingPrivate = pendingName(kPendingPrivate, address);
    const std::string pendingPublic = pendingName(kPendingPublic, address);
    // A replacement still pending belongs to a process that holds it; a folder in the place of either file would stop
    // the new pair half-way in.
    if (dir < 0 || isOwnFile(dir, pendingPublic) || !isFreeForAFile(dir, address + kPrivateExtension) ||
        !isFreeForAFile(dir, address + kPublicExtension)) {
        return false;
    }
    // Each new file holds its lock under every name it takes, until the end: no other process settles them meanwhile.
    json::TemporaryFile newPrivate(folder), newPublic(folder);
    if (!writeWhole(newPrivate, privateFile) || !writeWhole(newPublic, publicFile)) return false;
    if (!newPrivate.renameOver(folder / pendingPrivate)) return false;
    if (!newPublic.renameOver(folder / pendingPublic)) {
        ::unlinkat(dir, pendingPrivate.c_str(), 0);
        return false;
    }
    // Committed: from here on the new pair is the address's, whatever ends this process.
    json::sync_folder(folder);
    const bool inPlace = settleHeld(dir, address);
    json::sync_folder(folder);
    return inPlace;
}

void FinishKeyPairReplacements(const std::filesystem::path& folder) noexcept
{
    try {
        // The folder as the writer took it; the pending files themselves are never taken through a link.
        const json::open_entry open = json::open_folder(folder, true);
        if (!open) return;
        std::set<std::string> addresses;
        for (const std::string& name : json::names_in(open.fd())) {
            for (const std::string_view prefix : {kPendingPrivate, kPendingPublic})
                if (name.size() > prefix.size() && name.starts_with(prefix))
                    addresses.insert(name.substr(prefix.size()));
        }
        for (const std::string& address : addresses) {
            json::open_entry heldPublic, heldPrivate;
            if (takePending(open.fd(), pendingName(kPendingPublic, address), heldPublic) &&
                takePending(open.fd(), pendingName(kPendingPrivate, address), heldPrivate)) {
                settleHeld(open.fd(), address);
            }
        }
    } catch (...) {
        // Out of memory while listing: the replacements stay pending until the next settling.
    }
}

} // namespace mkw
