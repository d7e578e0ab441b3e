#pragma once
// Another process of the test that does some work (holds a lock, writes a file, makes a folder), tells the test its
// answer, and then waits in that state until the test kills it with SIGKILL, as a host is killed: nothing of it runs
// any more, and whatever it held is left as it was.

#include <exception>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::test {

class ChildAtWork {
public:
    // Runs `work` in a new process; its answer (one line, without a line break) is answer(). What the work must keep
    // (an open file, a lock) it keeps in a static: the process waits in the work's state until it is killed.
    explicit ChildAtWork(const std::function<std::string()>& work)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(pipeFds[0]);
            std::string line;
            try {
                line = work() + "\n";
            } catch (const std::exception& e) {
                // The child never returns into the test: it would run the rest of it as a second copy.
                line = std::string("raised: ") + e.what() + "\n";
            }
            (void)!::write(pipeFds[1], line.data(), line.size());
            for (;;)
                ::pause();
        }
        ::close(pipeFds[1]);
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
            answer_ += c;
        ::close(pipeFds[0]);
    }
    ~ChildAtWork() { kill(); }
    ChildAtWork(const ChildAtWork&) = delete;
    ChildAtWork& operator=(const ChildAtWork&) = delete;

    const std::string& answer() const { return answer_; }
    void kill()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string answer_;
};

} // namespace mkw::test
