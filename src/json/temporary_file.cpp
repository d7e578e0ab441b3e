#include "json/temporary_file.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkw::json {

namespace {

constexpr std::string_view temporary_prefix = ".mkw-tmp-";
// The temporary files of earlier versions: the atomic output file's and the outbox's own forms.
constexpr std::string_view earlier_prefixes[] = {".mkw-out-", ".outbox-"};
// A name another maker took at the same moment is drawn again.
constexpr int attempts = 100;

bool is_temporary_name(std::string_view name)
{
    const auto has_form = [&](std::string_view prefix) {
        return name.size() == prefix.size() + unique_part_length && name.starts_with(prefix) &&
               is_unique_part(name.substr(prefix.size()));
    };
    return has_form(temporary_prefix) ||
           std::any_of(std::begin(earlier_prefixes), std::end(earlier_prefixes), has_form);
}

// Removes the temporary files of an open folder that the caller holds alone.
void sweep_held(int folder)
{
    for (const std::string& name : names_in(folder)) {
        struct stat st {};
        if (!is_temporary_name(name) || ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(folder, name.c_str(), 0);
    }
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, bool followLink)
{
    // Without a trailing separator, which would have a symbolic link followed.
    const std::filesystem::path path = folder.has_filename() ? folder : folder.parent_path();
    fd_ = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd_ < 0) error_ = errno;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) ::close(fd_);
}

void FolderLock::share()
{
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

bool FolderLock::tryExclusive()
{
    return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, mode_t mode) : folder_(folder, true)
{
    if (folder_.fd() < 0) {
        error_ = folder_.error();
        return;
    }
    if (folder_.tryExclusive()) sweep_held(folder_.fd());
    folder_.share();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = std::string(temporary_prefix) + unique_part();
        fd_ = ::openat(folder_.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            path_ = (folder.empty() ? std::filesystem::path(".") : folder) / name;
            return;
        }
        if (errno != EEXIST) break;
    }
    error_ = errno;
}

TemporaryFile::~TemporaryFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!moved_ && !path_.empty()) ::unlinkat(folder_.fd(), path_.filename().c_str(), 0);
}

bool TemporaryFile::write(std::string_view bytes, bool durable)
{
    if (fd_ < 0) {
        errno = error_ != 0 ? error_ : EBADF;
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (durable && ::fsync(fd_) != 0) return false;
    return close();
}

bool TemporaryFile::close()
{
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

bool TemporaryFile::renameOver(const std::filesystem::path& target)
{
    if (path_.empty()) {
        errno = error_;
        return false;
    }
    moved_ = ::rename(path_.c_str(), target.c_str()) == 0;
    return moved_;
}

void sweep_temporary_files(const std::filesystem::path& folder) noexcept
{
    FolderLock lock(folder, true);
    if (lock.tryExclusive()) sweep_held(lock.fd());
}

std::string unique_part()
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string part(unique_part_length, ' ');
    for (char& c : part)
        c = alphabet[random() % alphabet.size()];
    return part;
}

bool is_unique_part(std::string_view text)
{
    return text.size() == unique_part_length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::vector<std::string> names_in(int folder)
{
    std::vector<std::string> names;
    const int own = ::dup(folder);
    if (own < 0) return names;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return names;
    }
    // Read from the start, whatever an earlier reader of the same folder left.
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace mkw::json
