#pragma once
// Users beside the one who runs the program, for tests of what one user's files and locks do to another's run. A test
// run as root (as CI runs in a container) plays them with unprivileged user ids of its own, which need no account:
// the program runs as one, another user is the other. A test run by an unprivileged user has nobody else at hand: it
// runs the program as itself, and plays the other user by another process of its own where what matters is a lock,
// which ignores whose it is.

#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace mkw::test {

inline constexpr uid_t kUnprivilegedUser = 61917;
inline constexpr uid_t kOtherUser = 61918;

inline bool canPlayOtherUsers()
{
    return ::geteuid() == 0;
}

// In a child process of the test: becomes the user when the test can; false when that failed.
inline bool becomeUser(uid_t user)
{
    if (!canPlayOtherUsers()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 && ::setresuid(user, user, user) == 0;
}

// Gives a file or a tree to the user, when the test can; links are given, never followed.
inline void giveTo(const std::filesystem::path& path, uid_t user)
{
    if (!canPlayOtherUsers()) return;
    ::lchown(path.c_str(), user, user);
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return;
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ::lchown(it->path().c_str(), user, user);
}

// The shell's words that run a command as the user, when the test can (setpriv, of util-linux, which every Debian
// system has); nothing otherwise.
inline std::string asUser(uid_t user)
{
    if (!canPlayOtherUsers()) return "";
    const std::string id = std::to_string(user);
    return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
}

} // namespace mkw::test
