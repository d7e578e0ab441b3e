#pragma once
// Work that a faulty build could leave waiting for ever (for a lock, say), run in a process of its own whose end is
// awaited for a minute at most, far beyond what the work takes, so that the test fails instead of hanging.

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::test {

// Whether the work ended within the minute and answered true.
inline bool endsWell(const std::function<bool()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace mkw::test
