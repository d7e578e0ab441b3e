#include "host/interrupt_cleanup.hpp"

#include "sim/profile.hpp"

#include <pthread.h>

namespace mkw::host {

RemoveOnInterrupt::RemoveOnInterrupt(std::filesystem::path folder) : folder_(std::move(folder))
{
    sigemptyset(&signals_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
    watcher_ = std::thread([this] { watch(); });
}

RemoveOnInterrupt::~RemoveOnInterrupt()
{
    // A SIGPIPE still pending would end the process as soon as the signals are unblocked, before the profile goes.
    afterFailedWrite();
    // The watcher wakes for the signal it waits for and, seeing the run finished, leaves without removing anything.
    finished_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);
    watcher_.join();
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void RemoveOnInterrupt::afterFailedWrite()
{
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) removeAndEndBy(SIGPIPE);
}

void RemoveOnInterrupt::watch()
{
    int signal = 0;
    while (sigwait(&signals_, &signal) != 0) {
    }
    if (finished_) return;
    removeAndEndBy(signal);
}

void RemoveOnInterrupt::removeAndEndBy(int signal)
{
    sim::Profile::removeTemporary(folder_);
    // The signal's own default action ends the process, so that the parent sees how it ended.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    pthread_kill(pthread_self(), signal);
}

} // namespace mkw::host
