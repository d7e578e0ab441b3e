// MkwLZ and CRC-32C beside their peers in the same run: LZ4 for compression and decompression, memcpy for the
// checksum's bandwidth. The corpus is generated from fixed seeds (text-like, JSON-like, binary-like and random parts)
// so every run measures the same bytes. Ends with the compressed sizes and "RATIO <name> <value>" lines, each our
// speed divided by the peer's. Speeds are taken from CPU time, which a busy machine disturbs less than wall time;
// --benchmark_repetitions=N makes the ratios use the medians.
#include "crypto/crc32c.hpp"
#include "crypto/mkw_lz.hpp"
#include "ratio_recorder.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <lz4.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Builds a fixed corpus of four parts, compresses each part once with both codecs, and registers
// timed runs for it. Each part gets compression and decompression runs for MkwLZ and LZ4, and the
// whole corpus gets three checksum runs. Corpus() creates the parts on its first call and keeps
// them in one static vector for the rest of the program, so the benchmark lambdas can point into
// it. main runs everything through a RatioRecorder, then prints the sizes and ratios from what it
// kept. Every part is exactly kPartSize bytes, 1 MiB.
constexpr std::size_t kPartSize = 1 << 20;

// Plain mt19937 output only: its sequence is fixed by the standard, unlike the distributions'.
class Source {
public:
    explicit Source(std::uint32_t seed) : gen_(seed) {}
    // Needs n > 0; the result lies in [0, n-1].
    std::uint32_t Below(std::uint32_t n) { return gen_() % n; }
    // Small ranks far more often than large ones, as word frequencies go.
    std::uint32_t Skewed(std::uint32_t n)
    {
        // The product of two uniform draws, scaled back by n, stays in [0, n-1] and falls below
        // n/4 whenever either draw does. For n = 300, a = 150 and b = 60 give 9000 / 300 = 30. a *
        // b fits in 32 bits only while n is at most 65536; the callers pass 2000, 300 and 64.
        const std::uint32_t a = Below(n), b = Below(n);
        return a * b / n;
    }

private:
    std::mt19937 gen_;
};

// Words may repeat, and the draws advance the caller's Source, so everything drawn afterwards
// depends on count.
std::vector<std::string> Vocabulary(Source& s, std::size_t count)
{
    static const char* const syllables[] = {"ma",   "ri",    "con",  "fi",  "den",  "ti",  "al",   "se",
                                            "cret", "re",    "lea",  "to",  "doc",  "u",   "ment", "at",
                                            "tach", "class", "mark", "ing", "war",  "the", "and",  "of",
                                            "in",   "for",   "pro",  "tec", "tion", "key", "er",   "s"};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string w;
        // One to three syllables, each picked from all 32 table entries.
        for (std::uint32_t k = s.Below(3) + 1; k > 0; --k)
            w += syllables[s.Below(32)];
        words.push_back(w);
    }
    return words;
}

Bytes TextLike()
{
    Source s(101);
    const auto words = Vocabulary(s, 2000);
    std::string t;
    while (t.size() < kPartSize) {
        // Sentences run from 4 to 17 words.
        const std::uint32_t sentence = s.Below(14) + 4;
        for (std::uint32_t i = 0; i < sentence; ++i) {
            std::string w = words[s.Skewed(static_cast<std::uint32_t>(words.size()))];
            // Every syllable starts with a lowercase ASCII letter, so this shift gives its
            // capital.
            if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
            t += w;
            // One sentence in five ends a line with CR LF, and one inner word in twelve is
            // followed by a comma.
            t += i + 1 == sentence ? (s.Below(5) == 0 ? ".\r\n" : ". ") : (s.Below(12) == 0 ? ", " : " ");
        }
    }
    // The last sentence overshoots, and this cuts the text to exactly kPartSize.
    t.resize(kPartSize);
    return {t.begin(), t.end()};
}

Bytes JsonLike()
{
    Source s(202);
    const auto words = Vocabulary(s, 300);
    static const char* const classes[] = {"UNCLASSIFIED", "RESTRICTED", "CONFIDENTIAL", "SECRET"};
    static const char* const apps[] = {"email", "Word", "Excel", "PowerPoint"};
    std::string t = "[\n";
    // One record per id, counting up from 1000 until the text reaches kPartSize.
    for (std::uint32_t id = 1000; t.size() < kPartSize; ++id) {
        t += "  {\n    \"id\": " + std::to_string(id) + ",\n    \"type\": \"Normal\",\n    \"x-class\": \"" +
             classes[s.Below(4)] + "\",\n    \"x-rel\": [";
        // Zero to three related words from the first 40, separated by commas with none after the
        // last.
        for (std::uint32_t r = s.Below(4); r > 0; --r)
            t += "\"" + words[s.Below(40)] + "\"" + (r > 1 ? ", " : "");
        // Month 10–12, day 10–27, hour 10–23 and minute 10–59, so every date field has two digits.
        t += "],\n    \"app\": \"" + std::string(apps[s.Below(4)]) + "\",\n    \"subject\": \"" + words[s.Skewed(300)] +
             " " + words[s.Skewed(300)] + "\",\n    \"size\": " + std::to_string(s.Below(5000000)) +
             ",\n    \"date\": \"2026-" + std::to_string(10 + s.Below(3)) + "-" + std::to_string(10 + s.Below(18)) +
             "T" + std::to_string(10 + s.Below(14)) + ":" + std::to_string(10 + s.Below(50)) +
             ":00Z\",\n    \"verified\": " + (s.Below(2) ? "true" : "false") + "\n  },\n";
    }
    // The cut usually falls inside a record.
    t.resize(kPartSize);
    return {t.begin(), t.end()};
}

// Fixed-size records of counters, small enumerations, slowly changing measurements and short names, as in tables
// and executables.
Bytes BinaryLike()
{
    Source s(303);
    const auto words = Vocabulary(s, 64);
    Bytes b;
    // Each record is 28 bytes: four 32-bit fields and a 12-byte name.
    std::uint32_t counter = 0x10000, value = 5000;
    while (b.size() < kPartSize) {
        // Writes the lowest byte first (little-endian).
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        // The counter grows by 1 to 4 per record.
        counter += s.Below(4) + 1;
        // The unsigned subtraction wraps, so value moves by -100 to +99 modulo 2^32. A draw of 30
        // adds 2^32 - 70, which lowers value by 70.
        value += s.Below(200) - 100;
        put32(counter);
        put32(s.Below(6));
        put32(value);
        // Half the records hold zero here.
        put32(s.Below(2) ? 0 : s.Below(0xFFFF));
        std::string name = words[s.Skewed(64)];
        // Pads with NUL bytes or truncates; three syllables can reach 15 characters.
        name.resize(12, '\0');
        b.insert(b.end(), name.begin(), name.end());
    }
    // 1 MiB is not a multiple of 28, so the last record is cut short.
    b.resize(kPartSize);
    return b;
}

Bytes RandomPart()
{
    // Keeps the low byte of each raw output, so the part is uniform and barely compressible.
    std::mt19937 gen(404);
    Bytes b(kPartSize);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(gen());
    return b;
}

// One corpus entry; ours and lz4 hold the compressed forms at their exact lengths.
struct Part {
    std::string name;
    Bytes plain;
    Bytes ours; // compressed, for the decompression runs
    Bytes lz4;
};

std::vector<Part>& Corpus()
{
    // Built on the first call, before any benchmark runs, so this compression is never timed.
    static std::vector<Part> parts = [] {
        std::vector<Part> list = {
            {"text", TextLike(), {}, {}},
            {"json", JsonLike(), {}, {}},
            {"binary", BinaryLike(), {}, {}},
            {"random", RandomPart(), {}, {}},
        };
        for (Part& p : list) {
            const auto n = static_cast<std::int32_t>(p.plain.size());
            // Each buffer is sized to its codec's bound, then shrunk to the length the encoder
            // returns.
            p.ours.resize(mkw::MkwLzEncodeBound(static_cast<std::uint32_t>(n)));
            p.ours.resize(static_cast<std::size_t>(mkw::MkwLzEncode(p.plain.data(), n, p.ours.data())));
            p.lz4.resize(static_cast<std::size_t>(LZ4_compressBound(n)));
            p.lz4.resize(static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(p.plain.data()),
                                                                       reinterpret_cast<char*>(p.lz4.data()), n,
                                                                       static_cast<int>(p.lz4.size()))));
        }
        return list;
    }();
    return parts;
}

// Stops the program with status 1, so a bad round trip is never timed as a result.
void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_lz: %s\n", what);
        std::exit(1);
    }
}

void RegisterAll()
{
    for (Part& p : Corpus()) {
        const auto n = static_cast<std::int32_t>(p.plain.size());
        const auto* src = p.plain.data();
        // src and &p stay valid because the corpus vector is static and never changes after it is
        // built. The output buffer is allocated once, outside the timed loop.
        benchmark::RegisterBenchmark(("compress/" + p.name + "/mkwlz").c_str(), [&p, n, src](benchmark::State& st) {
            Bytes out(mkw::MkwLzEncodeBound(static_cast<std::uint32_t>(n)));
            for (auto _ : st)
                benchmark::DoNotOptimize(mkw::MkwLzEncode(src, n, out.data()));
            // Throughput counts plain bytes in both directions, so decompression rates compare
            // directly with compression rates.
            st.SetBytesProcessed(st.iterations() * n);
        });
        benchmark::RegisterBenchmark(("compress/" + p.name + "/lz4").c_str(), [n, src](benchmark::State& st) {
            std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(n)));
            for (auto _ : st)
                benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(src), out.data(), n,
                                                              static_cast<int>(out.size())));
            st.SetBytesProcessed(st.iterations() * n);
        });
        benchmark::RegisterBenchmark(("decompress/" + p.name + "/mkwlz").c_str(), [&p, n](benchmark::State& st) {
            Bytes out(static_cast<std::size_t>(n));
            const auto len = static_cast<std::int32_t>(p.ours.size());
            // Verified once before timing; this check compares the restored bytes with the
            // original.
            Check(mkw::MkwLzDecode(p.ours.data(), len, out.data(), n) == n && out == p.plain, "MkwLZ round trip");
            for (auto _ : st)
                benchmark::DoNotOptimize(mkw::MkwLzDecode(p.ours.data(), len, out.data(), n));
            st.SetBytesProcessed(st.iterations() * n);
        });
        benchmark::RegisterBenchmark(("decompress/" + p.name + "/lz4").c_str(), [&p, n](benchmark::State& st) {
            std::vector<char> out(static_cast<std::size_t>(n));
            const auto* in = reinterpret_cast<const char*>(p.lz4.data());
            const auto len = static_cast<int>(p.lz4.size());
            // This check compares only the returned length.
            Check(LZ4_decompress_safe(in, out.data(), len, n) == n, "LZ4 round trip");
            for (auto _ : st)
                benchmark::DoNotOptimize(LZ4_decompress_safe(in, out.data(), len, n));
            st.SetBytesProcessed(st.iterations() * n);
        });
    }
    // The checksum beside memcpy, over the whole corpus, as the container hashes it.
    static Bytes all = [] {
        // The four parts in order, 4 MiB, built on the first call.
        Bytes b;
        for (const Part& p : Corpus())
            b.insert(b.end(), p.plain.begin(), p.plain.end());
        return b;
    }();
    benchmark::RegisterBenchmark("checksum/all/crc32c", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(mkw::Crc32c(0, all.data(), all.size()));
        st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(all.size()));
    });
    benchmark::RegisterBenchmark("checksum/all/crc32c-table", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(mkw::Crc32cTable(0, all.data(), all.size()));
        st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(all.size()));
    });
    benchmark::RegisterBenchmark("checksum/all/memcpy", [](benchmark::State& st) {
        Bytes out(all.size());
        for (auto _ : st) {
            std::memcpy(out.data(), all.data(), all.size());
            // Keeps the compiler from dropping the copy whose result is never read.
            benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(all.size()));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Builds the corpus and registers every run before any timing starts.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    // For example, 300000 compressed bytes out of 1048576 prints as 28.6%.
    for (const Part& p : Corpus())
        std::printf("SIZE %s plain %zu mkwlz %zu (%.1f%%) lz4 %zu (%.1f%%)\n", p.name.c_str(), p.plain.size(),
                    p.ours.size(), 100.0 * p.ours.size() / p.plain.size(), p.lz4.size(),
                    100.0 * p.lz4.size() / p.plain.size());
    for (const Part& p : Corpus()) {
        for (const char* direction : {"compress", "decompress"}) {
            const std::string base = std::string(direction) + "/" + p.name;
            // For example, compress_text compares compress/text/mkwlz with compress/text/lz4.
            recorder.printRatio(std::string(direction) + "_" + p.name, base + "/mkwlz", base + "/lz4");
        }
    }
    // The table-driven CRC gets timed but has no RATIO line.
    recorder.printRatio("crc32c_vs_memcpy", "checksum/all/crc32c", "checksum/all/memcpy");
    return 0;
}
