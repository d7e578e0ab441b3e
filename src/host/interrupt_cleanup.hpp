#pragma once
// A run in a temporary profile must not leave the profile behind when the user stops it with Ctrl-C, a service
// manager ends it, its terminal goes away, or the reader of its transcript stops reading.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

namespace mkw::host {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGPIPE are taken by a watcher thread instead of ending the process at
// once: the watcher removes the temporary profile (sim::Profile::removeTemporary) and then lets the signal end the
// process as it would have. Construct it on the main thread before any other thread starts, so that every thread of
// the run leaves these signals to the watcher.
class RemoveOnInterrupt {
public:
    explicit RemoveOnInterrupt(std::filesystem::path folder);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

    // A write to a pipe nobody reads raises SIGPIPE on the writing thread alone, where the watcher never sees it: a
    // writer calls this after a failed write, and a SIGPIPE that write raised removes the folder and ends the process.
    void afterFailedWrite();

private:
    void watch();
    void removeAndEndBy(int signal);

    std::filesystem::path folder_;
    sigset_t signals_;
    sigset_t previousMask_;
    std::atomic<bool> finished_{false};
    std::thread watcher_;
};

} // namespace mkw::host
