// Reading a document's marking from its file beside saving the same file, for a small and a large package: the
// attachment check saves each attachment and then reads its marking, so reading should cost no more than saving, and
// a large package little more than a small one (only its directory and the settings part are read). The packages are
// made at start from fixed bytes: a settings part with the marking, a main part, and a stored part of random bytes
// that sizes the package. Hostile packages beside them, each refused, should cost no more than reading the small one:
// a settings part whose start tag has 100,000 attributes, or 100,000 namespace declarations, and an archive of
// 2,000,000 empty entries (about 180 MB). First come the "COST" lines of costly_packages.hpp; it ends with
// "RATIO <name> <value>" lines, each the peer's time divided by ours.
#include "bench_folder.hpp"
#include "costly_packages.hpp"
#include "ratio_recorder.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/ooxml_writer.hpp"
#include "word_package.hpp"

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

struct Sample {
    const char* name;
    std::size_t mediaBytes;
    fs::path file;
    std::string bytes;
};

std::vector<Sample>& Samples()
{
    static std::vector<Sample> samples{{"20KB", 19u << 10, {}, {}}, {"20MB", 20u << 20, {}, {}}};
    return samples;
}

// Random bytes do not compress: the part keeps the package at its size whatever the archive does.
std::string RandomBytes(std::size_t count)
{
    std::mt19937 gen(7);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    return bytes;
}

void MakeSamples()
{
    for (Sample& sample : Samples()) {
        auto parts = mkw::bench::WordParts(
            "<w:body><w:p><w:r><w:t>Report</w:t></w:r></w:p></w:body>",
            "<w:docVars><w:docVar w:name=\"xMarkingName\" w:val=\"{&quot;type&quot;:&quot;Normal&quot;,"
            "&quot;x-class&quot;:&quot;SECRET&quot;,&quot;x-rel&quot;:[],&quot;app&quot;:&quot;Word&quot;}\"/>"
            "</w:docVars>");
        parts.push_back({"word/media/image1.bin", "", RandomBytes(sample.mediaBytes)});
        sample.file = Folder() / (std::string(sample.name) + ".docx");
        mkw::sim::writePackageFile(sample.file, parts);
        std::ifstream in(sample.file, std::ios::binary);
        sample.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
}

std::string Le(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// An archive of `count` empty stored entries, as a zip writer makes it: local headers, the directory, and the Zip64
// end records that a count beyond 65,535 needs.
void WriteManyEntries(const fs::path& file, std::uint32_t count)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string directory;
    std::uint64_t offset = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = "e/" + std::to_string(i);
        const std::string local = Le(0x04034B50, 4) + Le(10, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) +
                                  Le(0, 4) + Le(name.size(), 2) + Le(0, 2) + name;
        directory += Le(0x02014B50, 4) + Le(10, 2) + Le(10, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(0, 4) + Le(0, 4) +
                     Le(0, 4) + Le(name.size(), 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) +
                     Le(offset, 4) + name;
        out << local;
        offset += local.size();
    }
    out << directory;
    const std::uint64_t zip64 = offset + directory.size();
    out << Le(0x06064B50, 4) << Le(44, 8) << Le(45, 2) << Le(45, 2) << Le(0, 4) << Le(0, 4) << Le(count, 8)
        << Le(count, 8) << Le(directory.size(), 8) << Le(offset, 8);
    out << Le(0x07064B50, 4) << Le(0, 4) << Le(zip64, 8) << Le(1, 4);
    out << Le(0x06054B50, 4) << Le(0, 2) << Le(0, 2) << Le(0xFFFF, 2) << Le(0xFFFF, 2) << Le(0xFFFFFFFF, 4)
        << Le(0xFFFFFFFF, 4) << Le(0, 2);
}

struct Hostile {
    const char* name;
    fs::path file;
};

std::vector<Hostile>& HostileFiles()
{
    static std::vector<Hostile> files{{"attributes_100k", {}}, {"namespaces_100k", {}}, {"entries_2M", {}}};
    return files;
}

void MakeHostileFiles()
{
    for (Hostile& hostile : HostileFiles()) {
        hostile.file = Folder() / (std::string(hostile.name) + ".docx");
        if (std::string(hostile.name) == "entries_2M") {
            WriteManyEntries(hostile.file, 2'000'000);
            continue;
        }
        const bool attributes = std::string(hostile.name) == "attributes_100k";
        std::string tag;
        for (int i = 0; i < 100'000; ++i)
            tag += attributes ? " a" + std::to_string(i) + "=\"x\""
                              : " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
        mkw::sim::writePackageFile(hostile.file, mkw::bench::WordParts("<w:body/>", "", tag));
    }
}

void RegisterAll()
{
    for (Hostile& hostile : HostileFiles()) {
        benchmark::RegisterBenchmark((std::string("refuse/") + hostile.name).c_str(), [&hostile](benchmark::State& st) {
            for (auto _ : st) {
                const auto read = mkw::sim::readDocumentValues(hostile.file, mkw::sim::DocumentKind::wordProcessing);
                if (read.status == mkw::sim::ReadStatus::read) st.SkipWithError("the hostile file was read");
                benchmark::DoNotOptimize(read);
            }
        });
    }
    for (Sample& sample : Samples()) {
        benchmark::RegisterBenchmark((std::string("read/") + sample.name).c_str(), [&sample](benchmark::State& st) {
            for (auto _ : st) {
                const auto read = mkw::sim::readDocumentValues(sample.file, mkw::sim::DocumentKind::wordProcessing);
                if (read.values.size() != 1) st.SkipWithError("the marking was not read");
                benchmark::DoNotOptimize(read);
            }
        });
        benchmark::RegisterBenchmark((std::string("save/") + sample.name).c_str(), [&sample](benchmark::State& st) {
            const fs::path copy = Folder() / (std::string("saved-") + sample.name);
            for (auto _ : st) {
                std::ofstream out(copy, std::ios::binary | std::ios::trunc);
                out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
                out.close();
                if (!out) st.SkipWithError("the file was not saved");
            }
            st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(sample.bytes.size()));
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    mkw::bench::PrintCostlyPackages();
    MakeSamples();
    MakeHostileFiles();
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    for (const Sample& sample : Samples())
        std::printf("SIZE %s %zu bytes\n", sample.name, sample.bytes.size());
    recorder.printRatio("read_vs_save_20KB", "read/20KB", "save/20KB");
    recorder.printRatio("read_vs_save_20MB", "read/20MB", "save/20MB");
    // Near 1 when a large package costs as little to read as a small one.
    recorder.printRatio("read_20MB_vs_read_20KB", "read/20MB", "read/20KB");
    // At least 1 when refusing a hostile file costs no more than reading a small clean one.
    for (const Hostile& hostile : HostileFiles())
        recorder.printRatio(std::string("refuse_") + hostile.name + "_vs_read_20KB",
                            std::string("refuse/") + hostile.name, "read/20KB");
    fs::remove_all(Folder());
    return 0;
}
