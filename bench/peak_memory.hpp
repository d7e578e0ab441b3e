// The peak memory a piece of work adds to a process, for the "PEAK" lines of the benchmark programs. The work runs in
// a child process of its own whose peak is reset before it starts, so that the process's earlier peak does not hide
// it; programs measure before their benchmarks run, whose freed memory the work could take again unseen.
#pragma once

#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace mkw::bench {

// A field of /proc/self/status in KiB: VmRSS (resident now) or VmHWM (the peak since it was last reset).
inline long StatusKib(const std::string& field)
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// From its making: what the process holds, and how much more its peak reaches.
class PeakMeter {
public:
    PeakMeter()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        beforeKib_ = StatusKib("VmRSS");
    }
    long beforeKib() const { return beforeKib_; }
    long extraKib() const { return StatusKib("VmHWM") - beforeKib_; }

private:
    long beforeKib_;
};

// Runs the work in a child process and waits for it; what the work prints reaches the output before the parent goes
// on.
template <class Work> void InChildProcess(Work work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace mkw::bench
