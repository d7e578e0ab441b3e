#pragma once
// A full disk on demand: a test body runs in a child process that sees a small file system of its own (tmpfs) over a
// folder, in a mount namespace of its own, so nothing outside the child ever sees it. Where the system lets no
// unprivileged process make such a namespace (some containers), the caller skips.

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::test {

namespace tiny_disk_detail {

inline bool writeProcFile(const char* file, const std::string& text)
{
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

inline constexpr int kUnavailable = 77;

} // namespace tiny_disk_detail

// Runs body in a child process in which `folder` (an existing folder) is a fresh, empty file system of `bytes` bytes.
// The result is body's return value as the child's exit status (-1 when the child did not end normally), or nothing
// when the namespace or the mount could not be made. The body must not use the test framework's assertions: it reports
// through its result.
inline std::optional<int> runWithTinyDisk(const std::filesystem::path& folder, std::size_t bytes,
                                          const std::function<int()>& body)
{
    using namespace tiny_disk_detail;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        const std::string uid = std::to_string(::getuid());
        const std::string gid = std::to_string(::getgid());
        // The user keeps their own ids inside, so that the files made there are theirs.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1") ||
            // Mounts made here stay here.
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tiny", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes) + ",mode=700").c_str()) != 0) {
            ::_exit(kUnavailable);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == kUnavailable) return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace mkw::test
