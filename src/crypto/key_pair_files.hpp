// A key pair's two files, "<address>.private" and "<address>.public", replaced as one: whatever ends the process
// (a kill, a power loss) at any point, the address has its old pair or its new pair, each whole and matching.
//
// Two renames cannot be one step, so the replacement is a short journal kept in the folder's own names. Both new files
// are written whole as temporary files and then take hidden pending names, the private one first: ".mkw-pending-
// private.<address>", then ".mkw-pending-public.<address>". The second of these renames commits the new pair; then
// the pending private file takes its place, and after it the pending public one. Read back after an interruption:
// - a pending private file alone: the replacement was not committed, the old pair stands; the file goes;
// - a pending public file (with or without its private one): it was committed; what is left of it is put in place.
// Pending names are never temporary files: no sweep removes them, since after the commit they hold the new pair.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mkw {

// Replaces the address's pair in folder by these two files (their whole bytes), readable by their owner alone. True
// when both stand under their names. False, with the old pair as it was, when the new files cannot be written or
// committed, when another process's replacement of the address is still pending, or when something other than a file
// (a folder) stands in the place of either: a pair is never left half replaced. Each new file holds its lock
// (json/held_entry.hpp) under every name it takes until the call ends, so that no other process settles it meanwhile.
bool ReplaceKeyPairFiles(const std::filesystem::path& folder, const std::string& address, std::string_view privateFile,
                         std::string_view publicFile);

// Settles every replacement that an ended process left in folder, as the header describes. An address whose pending
// files a live process still holds, or one of which is no regular file of the user's own (a symbolic link), is left
// as it is. Never raises.
void FinishKeyPairReplacements(const std::filesystem::path& folder) noexcept;

} // namespace mkw
