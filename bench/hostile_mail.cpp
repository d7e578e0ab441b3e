// Received messages whose headers would make a parser spend gigabytes (millions of header lines, a header of millions
// of words, a long subject), beside a clean mail of their size, in one run: the reader refuses each before it parses
// it, so it costs less than reading the clean mail. Ends with "RATIO <name> <value>" lines (the clean mail's time
// divided by the hostile one's: above 1 when refusing costs less than reading).
#include "ratio_recorder.hpp"
#include "repeated_text.hpp"
#include "sim/mail_reader.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using mkw::bench::Repeated;

constexpr std::size_t kSize = (32u << 20) - 4096;

std::string Mail(const std::string& subject, const std::string& body)
{
    return "From: a@example.org\r\nTo: b@example.org\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

struct Sample {
    const char* name;
    std::string bytes;
    bool readable;
};

const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples{
        {"clean", Mail("clean", Repeated("Some words of a long mail body.\r\n", kSize)), true},
        {"headerLines", "Subject: lines\r\n" + Repeated("X: a\r\n", kSize), false},
        {"headerWords", "Subject: words\r\nX-Words: " + Repeated("a ", kSize) + "\r\n\r\nbody\r\n", false},
        {"longSubject", Mail("Long " + Repeated("subject ", kSize) + "end", "body\r\n"), false},
    };
    return samples;
}

void RegisterAll()
{
    for (const Sample& sample : Samples())
        benchmark::RegisterBenchmark((std::string("read/") + sample.name).c_str(), [&sample](benchmark::State& st) {
            for (auto _ : st) {
                const auto read = mkw::sim::mail::readMail(sample.bytes);
                if (read.mail.has_value() != sample.readable) st.SkipWithError("not read or refused as it should be");
                benchmark::DoNotOptimize(read);
            }
        })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    for (const Sample& sample : Samples())
        if (!sample.readable)
            recorder.printRatio(std::string("clean_vs_") + sample.name, std::string("read/") + sample.name,
                                "read/clean");
    return 0;
}
