#pragma once
// A peer program that runs beside a test, e.g. a server on 127.0.0.1: started with its arguments, it must print one
// line first (a server's port); it is ended with SIGTERM when the object goes.

#include <cstdio>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace mkw::test {

class PeerProcess {
public:
    explicit PeerProcess(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        char line[256] = {};
        const bool got = std::fgets(line, sizeof line, stream) != nullptr;
        std::fclose(stream);
        firstLine_ = got ? line : "";
        while (!firstLine_.empty() && (firstLine_.back() == '\n' || firstLine_.back() == '\r'))
            firstLine_.pop_back();
        if (firstLine_.empty()) {
            stop();
            throw std::runtime_error("the peer " + args.at(1) + " did not start");
        }
    }
    ~PeerProcess() { stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    const std::string& firstLine() const { return firstLine_; }

private:
    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    std::string firstLine_;
};

} // namespace mkw::test
