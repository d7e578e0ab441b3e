#pragma once

#include "platform/shell_folders.hpp"
#include "sim/file_registry.hpp"

#include "json/held_entry.hpp"
#include <filesystem>
#include <memory>
#include <set>

namespace mkw::sim {

// A user profile on disk, like a Windows user profile: the registry file "registry.txt", the special folders
// "AppData/Roaming" (application data), "AppData/Local" (local application data) and "Documents", and the mail
// host's "Outbox", which keeps every message sent until it is delivered, and "Sent", which keeps it then, each as an
// .eml file. The folders are created when the profile is opened, and the temporary files a host killed while it wrote
// into them left (json/temporary_file.hpp) are swept then; no sweep follows a symbolic link in a folder's place.
//
// A temporary profile is a folder "mkw-profile-" and a unique part (json/unique_name.hpp) in the system's temporary
// folder, marked inside as a run's temporary profile and held by its run (json/held_entry.hpp). It goes when its run
// ends, and a run killed meanwhile leaves it to the next run that makes one. A folder opened as a profile of its own
// (a run's --profile) is the user's to keep: a temporary profile opened so loses its mark, and nothing removes it.
class Profile : public platform::ShellFolders {
public:
    // Opens the profile in the folder, made when missing. Raises std::runtime_error when it is a temporary profile
    // being removed as a killed run's.
    explicit Profile(std::filesystem::path root);
    ~Profile() override;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // A fresh profile in a new folder under the system's temporary folder, removed with the profile. The temporary
    // profiles of runs that were killed are removed first.
    static std::unique_ptr<Profile> createTemporary();
    // Removes the folder of a temporary profile, unless it was opened as a profile of its own since. Never raises.
    static void removeTemporary(const std::filesystem::path& root) noexcept;

    const std::filesystem::path& root() const { return root_; }
    FileRegistry& registry() { return registry_; }
    std::filesystem::path outboxFolder() const { return root_ / "Outbox"; }
    std::filesystem::path sentFolder() const { return root_ / "Sent"; }

    std::optional<std::filesystem::path> folderPath(int csidl) const override;
    // Makes the shell fail (or succeed again) to resolve a folder.
    void setFolderResolvable(int csidl, bool resolvable);

private:
    Profile(std::filesystem::path root, json::open_entry held);

    std::filesystem::path root_;
    FileRegistry registry_;
    std::set<int> unresolvable_;
    json::open_entry held_; // a temporary profile's folder, while its run lives
};

// A folder made for one test or run, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace mkw::sim
