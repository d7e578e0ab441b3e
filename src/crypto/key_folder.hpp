// The per-user key folder and the lookup of public and private key files by name or by the start of a name.
#pragma once

#include <filesystem>
#include <functional>

namespace mkw {

// The user's local application-data folder, as the host knows it; an empty path when it cannot be resolved.
using EccFolderSource = std::function<std::filesystem::path()>;
// Replaces the source for the whole process and forgets the key folder found so far; returns the source it
// replaces. Without a source, or when it answers an empty path, the environment variables LOCALAPPDATA and then
// APPDATA name the folder.
EccFolderSource SetEccLocalAppDataSource(EccFolderSource source);

// "<local application data>/MarkwardenEcc/Keys/", with a trailing separator, worked out once and kept. The Keys
// folder is created (mode 0700, one level only) when missing; a failure is ignored. Empty when the local
// application-data folder cannot be resolved: nothing is ever looked up relative to the current folder instead.
std::filesystem::path EccKeyFolder();

// Where a key file name comes from. A name from outside (a certificate, a mail) must be a plain file name.
enum class KeyNameOrigin { Local, Outside };

// Finds a key file: the name itself, the name with ".private" or ".public", or else the one file whose name starts
// with the name's file-name part and ends with that extension, first in the name's folder (the current folder when
// it has none) and then in the key folder. On success the name is replaced by what was found; otherwise it stays
// unchanged and the answer is false. Names from outside with folder parts or wildcards are refused.
bool FindKeyFile(std::filesystem::path& name, bool isPrivate, KeyNameOrigin origin = KeyNameOrigin::Outside);

} // namespace mkw
