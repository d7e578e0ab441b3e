// PDFs that cost a reader without bounds far more than their size (the costly fixtures of the attachment fixtures,
// and the large ones their script makes), and large real documents, each read as the attachment check reads a PDF,
// beside a clean PDF of the same size: one page whose bulk is a content stream, which the reading never decodes. A
// costly file should be refused, or read, at most ten times the clean file's cost, or within a floor for small
// files (0.25 s and 64 MiB above the clean file). Ends with "RATIO costly_<name> <value>" lines (the clean file's
// time divided by the costly one's: at least 0.1 within ten times) and prints each read's peak memory beside the
// clean file's.
#include "addin/pdf/pdf_metadata.hpp"
#include "bench_folder.hpp"
#include "peak_memory.hpp"
#include "ratio_recorder.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mkw::bench::Folder;

const fs::path kFixtures = fs::path(MKW_SOURCE_DIR) / "tests/data/attachments";

struct Costly {
    std::string name;
    bool made; // by the fixtures' script when the program runs, not kept in the repository
};

const std::vector<Costly> kCostly = {
    {"objstm_repeats.pdf", false}, {"objstm_many.pdf", false},     {"encrypt_objstm.pdf", false},
    {"ascii85_zeros.pdf", false},  {"catalog_integers.pdf", true}, {"chained_sections.pdf", true},
    {"pages_objstm.pdf", true},    {"updates_707k.pdf", true},     {"linearized.pdf", true},
};

// A one-page PDF of `size` bytes whose bulk is a content stream of random bytes, its marking written by the add-in.
fs::path CleanPdf(const std::string& name, std::uintmax_t size)
{
    std::mt19937 gen(static_cast<unsigned>(size));
    std::string padding(size > 1024 ? size - 1024 : 1, '\0');
    for (char& c : padding)
        c = static_cast<char>(gen());
    const fs::path file = Folder() / ("clean-" + name);
    std::ofstream(file, std::ios::binary)
        << "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n"
           "4 0 obj << /Length "
        << padding.size() << " >> stream\n"
        << padding << "\nendstream endobj\ntrailer << /Root 1 0 R /Size 5 >>\n%%EOF\n";
    mkw::addin::setPDFMetadataValue(file, "xMarkingName", R"({"type":"Normal","x-class":"PUBLIC","x-rel":[]})");
    return file;
}

fs::path CostlyPdf(const Costly& costly)
{
    if (!costly.made) return kFixtures / costly.name;
    const std::string command = "/usr/bin/python3 '" + (kFixtures / "make_costly_pdfs.py").string() + "' '" +
                                Folder().string() + "' " + costly.name;
    if (std::system(command.c_str()) != 0) std::abort();
    return Folder() / costly.name;
}

void Read(const fs::path& file)
{
    benchmark::DoNotOptimize(mkw::addin::getPDFMetadataValue("xMarkingName", file.string()));
}

long ExtraPeakKib(const fs::path& file)
{
    long kib = 0;
    int pipe[2];
    if (::pipe(pipe) != 0) std::abort();
    std::fflush(stdout); // or the child prints what the parent had not yet
    mkw::bench::InChildProcess([&] {
        const mkw::bench::PeakMeter meter;
        Read(file);
        const long extra = meter.extraKib();
        if (::write(pipe[1], &extra, sizeof extra) != sizeof extra) std::abort();
    });
    if (::read(pipe[0], &kib, sizeof kib) != sizeof kib) kib = -1;
    ::close(pipe[0]);
    ::close(pipe[1]);
    return kib;
}

} // namespace

int main(int argc, char** argv)
{
    static std::vector<std::pair<fs::path, fs::path>> pairs; // (costly, clean)
    for (const Costly& costly : kCostly) {
        const fs::path file = CostlyPdf(costly);
        pairs.emplace_back(file, CleanPdf(costly.name, fs::file_size(file)));
    }
    for (const auto& [costly, clean] : pairs) {
        const long hostile = ExtraPeakKib(costly);
        const long peer = ExtraPeakKib(clean);
        std::printf("PEAK costly_%s %ld KiB beside %ld KiB for a clean file of its size (%ld KiB above it)\n",
                    costly.stem().c_str(), hostile, peer, hostile - peer);
        benchmark::RegisterBenchmark(("costly/" + costly.stem().string()).c_str(), [&costly](benchmark::State& st) {
            for (auto _ : st)
                Read(costly);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("clean/" + costly.stem().string()).c_str(), [&clean](benchmark::State& st) {
            for (auto _ : st)
                Read(clean);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    for (const auto& [costly, clean] : pairs)
        recorder.printRatio("costly_" + costly.stem().string(), "costly/" + costly.stem().string(),
                            "clean/" + costly.stem().string());
    fs::remove_all(Folder());
    return 0;
}
