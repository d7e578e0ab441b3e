// What a costly input costs against a clean input of the same size, for the "COST" lines of the benchmark programs:
// each is read in a process of its own, which measures the peak memory the read adds and the processor time of a
// read (the median of a few). The rule every reader is built to: a file costs at most ten times, in time and in peak
// memory, what a clean file of its size costs, or at most 0.25 s and 64 MiB more.
#pragma once

#include "peak_memory.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace mkw::bench {

struct Cost {
    double seconds = 0; // processor time of one read
    long peakKib = 0;   // what the read adds to the process's peak
};

inline double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The cost of `work` in a child process: its peak the first time, its time the median of `runs` times after.
template <class Work> Cost MeasureInChild(Work work, int runs = 5)
{
    int channel[2];
    if (pipe(channel) != 0) return {};
    std::fflush(stdout); // what is printed so far is printed once, not again by the child
    InChildProcess([&] {
        Cost cost;
        {
            const PeakMeter meter;
            work();
            cost.peakKib = meter.extraKib();
        }
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double start = ProcessorSeconds();
            work();
            times.push_back(ProcessorSeconds() - start);
        }
        std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
        cost.seconds = times[runs / 2];
        if (::write(channel[1], &cost, sizeof cost) != sizeof cost) _exit(1);
    });
    Cost cost;
    if (::read(channel[0], &cost, sizeof cost) != sizeof cost) cost = {};
    close(channel[0]);
    close(channel[1]);
    return cost;
}

// "COST name: hostile ..., clean ...: time xR (+D s), memory xR (+D KiB): within|BEYOND the rule".
inline void PrintCost(const std::string& name, const Cost& hostile, const Cost& clean)
{
    constexpr double kFloorSeconds = 0.25;
    constexpr long kFloorKib = 64 << 10;
    const double timeRatio = hostile.seconds / std::max(clean.seconds, 1e-9);
    const double memoryRatio = static_cast<double>(hostile.peakKib) / static_cast<double>(std::max(clean.peakKib, 1L));
    const bool within = (timeRatio <= 10 || hostile.seconds - clean.seconds <= kFloorSeconds) &&
                        (memoryRatio <= 10 || hostile.peakKib - clean.peakKib <= kFloorKib);
    std::printf("COST %s: hostile %.4f s %ld KiB, clean %.4f s %ld KiB: time x%.2f (%+.4f s), memory x%.2f (%+ld KiB): "
                "%s the rule\n",
                name.c_str(), hostile.seconds, hostile.peakKib, clean.seconds, clean.peakKib, timeRatio,
                hostile.seconds - clean.seconds, memoryRatio, hostile.peakKib - clean.peakKib,
                within ? "within" : "BEYOND");
    std::fflush(stdout);
}

} // namespace mkw::bench
