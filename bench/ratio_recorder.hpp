// The console reporter every benchmark program runs with: it keeps each benchmark's CPU time per iteration (the
// median when repetitions are asked for), so the program can end with its "RATIO <name> <value>" lines.
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mkw::bench {

class RatioRecorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "RATIO name value": the peer's time divided by ours, that is our speed as a multiple of the peer's.
    // A benchmark that did not run (filtered out, or failed) prints nothing.
    void printRatio(const std::string& name, const std::string& ours, const std::string& peer) const
    {
        const auto o = seconds_.find(ours);
        const auto q = seconds_.find(peer);
        if (o != seconds_.end() && q != seconds_.end() && o->second > 0)
            std::printf("RATIO %s %.3f\n", name.c_str(), q->second / o->second);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace mkw::bench
