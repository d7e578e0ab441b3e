// Reading a document's marking from its file beside saving the same file, for a small and a large package: the
// attachment check saves each attachment and then reads its marking, so reading should cost no more than saving, and
// a large package little more than a small one (only its directory and the settings part are read). The packages are
// made at start from fixed bytes: a settings part with the marking, a main part, and a stored part of random bytes
// that sizes the package. Ends with "RATIO <name> <value>" lines, each the peer's time divided by ours.
#include "bench_folder.hpp"
#include "ratio_recorder.hpp"
#include "sim/document_file_reader.hpp"
#include "sim/ooxml_writer.hpp"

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
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    for (Sample& sample : Samples()) {
        const std::vector<mkw::sim::PackagePart> parts{
            {"word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
             std::string(mkw::sim::kXmlDeclaration) + "<w:document " + w +
                 "><w:body><w:p><w:r><w:t>Report</w:t></w:r></w:p></w:body></w:document>"},
            {"word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml",
             std::string(mkw::sim::kXmlDeclaration) + "<w:settings " + w +
                 "><w:docVars><w:docVar w:name=\"xMarkingName\" w:val=\"{&quot;type&quot;:&quot;Normal&quot;,"
                 "&quot;x-class&quot;:&quot;SECRET&quot;,&quot;x-rel&quot;:[],&quot;app&quot;:&quot;Word&quot;}\"/>"
                 "</w:docVars></w:settings>"},
            {"word/media/image1.bin", "", RandomBytes(sample.mediaBytes)},
        };
        sample.file = Folder() / (std::string(sample.name) + ".docx");
        mkw::sim::writePackageFile(sample.file, parts);
        std::ifstream in(sample.file, std::ios::binary);
        sample.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
}

void RegisterAll()
{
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
    MakeSamples();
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
    fs::remove_all(Folder());
    return 0;
}
