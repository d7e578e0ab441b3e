#pragma once
// A run in a temporary profile must not leave the profile behind when the user stops it with Ctrl-C or a service
// manager ends it.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

namespace mkw::host {

// While it lives, SIGINT and SIGTERM are taken by a watcher thread instead of ending the process at once: the watcher
// removes the folder and then lets the signal end the process as it would have. Construct it on the main thread
// before any other thread starts, so that every thread of the run leaves these signals to the watcher.
class RemoveOnInterrupt {
public:
    explicit RemoveOnInterrupt(std::filesystem::path folder);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

private:
    void watch();

    std::filesystem::path folder_;
    sigset_t signals_;
    sigset_t previousMask_;
    std::atomic<bool> finished_{false};
    std::thread watcher_;
};

} // namespace mkw::host
