#pragma once
// The host program run as a process of its own, which a test can end at a known point.

#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <stdlib.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mkw::test {

// Variables set for the program alone, as (name, value).
using HostEnvironment = std::vector<std::pair<std::string, std::string>>;

// A markwarden-host run on a profile, as a process the test can end. With a file size limit, the kernel
// ends it at its first write that would make a file larger (SIGXFSZ, which it does not handle): at once, as SIGKILL
// does, in the middle of writing that file.
class HostProcess {
public:
    HostProcess(const std::filesystem::path& scenario, const std::filesystem::path& profile,
                const std::filesystem::path& output, rlim_t fileSizeLimit = RLIM_INFINITY,
                const HostEnvironment& environment = {})
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const auto& [name, value] : environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            const rlimit size{fileSizeLimit, fileSizeLimit};
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &size);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(MKW_HOST_PROGRAM, MKW_HOST_PROGRAM, "run", scenario.c_str(), "--profile", profile.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~HostProcess()
    {
        if (!ended_) stop();
    }
    // Waits until the host waits at the fifo of its held step: true then, false when it ended first.
    bool waitsAt(const std::filesystem::path& fifo)
    {
        // A cap no correct run comes near; the loop ends as soon as the host opens the fifo.
        for (int tries = 0; tries < 60000; ++tries) {
            writer_ = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer_ >= 0) return true;
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                ended_ = true;
                return false;
            }
            ::usleep(1000);
        }
        return false;
    }
    // Ends the host with the signal (by default SIGTERM, as a service manager or a logout does); the status it ended
    // with.
    int stop(int signal = SIGTERM)
    {
        ::kill(pid_, signal);
        ::waitpid(pid_, &status_, 0);
        ended_ = true;
        if (writer_ >= 0) ::close(writer_);
        return status_;
    }
    // Lets the run go to its end; its exit code.
    int finish()
    {
        if (!ended_) ::waitpid(pid_, &status_, 0);
        ended_ = true;
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // Lets the run go to its end; the signal that ended it, 0 when it exited.
    int finishSignal()
    {
        finish();
        return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    int writer_ = -1;
    bool ended_ = false;
};

} // namespace mkw::test
