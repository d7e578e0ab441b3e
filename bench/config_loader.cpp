// Loading a configuration beside parsing its bytes, for files at the add-in's 4 MiB cap that hold one kind of entry
// by the ten thousand (banned types, classifications, release markings with a group and a marking naming them all,
// unknown members) or one faulty entry by the ten thousand, each a problem (banned types that are no texts, a group of
// unknown names, unknown members inside a classification, a default marking of unknown codes): the loader's checks
// meet each entry a bounded number of times and keep a bounded list of problems, so loading costs a small multiple of
// parsing, and a file of faults costs a small multiple of a clean file of the same size (the banned types, each a
// text of its own). Ends with "RATIO load_vs_parse_<kind> <value>" lines, the parse's time divided by the load's (0.2:
// the load costs five parses), "RATIO clean_vs_<kind>" lines, the clean file's load time divided by the kind's, and
// "PEAK" lines, the memory a parse and a load add to a process.
#include "addin/config/configuration.hpp"
#include "addin/config/large_configurations.hpp"
#include "addin/config/loader.hpp"
#include "addin/config/state_fixture.hpp"
#include "addin/ribbon/ribbon_access.hpp"
#include "peak_memory.hpp"
#include "ratio_recorder.hpp"

#include "json/parser.hpp"
#include "json/text_decoding.hpp"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Sample {
    const char* kind;
    std::string bytes;
};

std::vector<Sample>& Samples()
{
    static std::vector<Sample> samples;
    return samples;
}

void RegisterAll()
{
    const std::string example = mkw::json::read_file_bytes(MKW_SOURCE_DIR "/examples/markwarden.json");
    for (const auto& large : mkw::test::largeConfigurations())
        Samples().push_back({large.kind, large.make(example, mkw::addin::kConfigMaxBytes)});
    for (const Sample& sample : Samples()) {
        benchmark::RegisterBenchmark((std::string("parse/") + sample.kind).c_str(), [&sample](benchmark::State& st) {
            for (auto _ : st)
                benchmark::DoNotOptimize(mkw::json::parse_file_bytes(sample.bytes));
        });
        benchmark::RegisterBenchmark((std::string("load/") + sample.kind).c_str(), [&sample](benchmark::State& st) {
            mkw::test::ConfigState state;
            mkw::addin::NoRibbon ribbon;
            mkw::addin::ConfigTargets targets = state.targetsWith(ribbon, [](const std::string&) {});
            for (auto _ : st)
                benchmark::DoNotOptimize(mkw::addin::loadConfigurationBytes(sample.bytes, targets));
        });
    }
}

// The peak memory the work adds to a process of its own, which holds the file's bytes already.
template <typename Work> void PrintExtraPeak(const std::string& name, Work work)
{
    mkw::bench::InChildProcess([&] {
        const mkw::bench::PeakMeter meter;
        work();
        std::printf("PEAK %s extra %ld KiB\n", name.c_str(), meter.extraKib());
    });
}

void PrintExtraPeaks(const Sample& sample)
{
    PrintExtraPeak(std::string("parse/") + sample.kind,
                   [&sample] { benchmark::DoNotOptimize(mkw::json::parse_file_bytes(sample.bytes)); });
    PrintExtraPeak(std::string("load/") + sample.kind, [&sample] {
        mkw::test::ConfigState state;
        mkw::addin::NoRibbon ribbon;
        mkw::addin::ConfigTargets targets = state.targetsWith(ribbon, [](const std::string&) {});
        benchmark::DoNotOptimize(mkw::addin::loadConfigurationBytes(sample.bytes, targets));
    });
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    for (const Sample& sample : Samples())
        PrintExtraPeaks(sample);
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    const std::string clean = std::string("load/") + Samples().front().kind;
    for (const Sample& sample : Samples()) {
        std::printf("SIZE %s %zu bytes\n", sample.kind, sample.bytes.size());
        recorder.printRatio(std::string("load_vs_parse_") + sample.kind, std::string("load/") + sample.kind,
                            std::string("parse/") + sample.kind);
        recorder.printRatio(std::string("clean_vs_") + sample.kind, std::string("load/") + sample.kind, clean);
    }
    return 0;
}
