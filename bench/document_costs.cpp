// What marking a document and printing it cost as the document grows: the add-in marking again a document whose
// footer holds 2,000 and 8,000 short paragraphs (its marking at the end, below them), and the simulated hosts'
// PDF export of one paragraph of 256 KiB and 1 MiB. Both should grow in proportion to the size, so that four times
// the size costs about four times as much. Ends with "RATIO <name> <value>" lines, each the larger size's time
// divided by the smaller's: at most 5 when the cost is linear.
#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "bench_folder.hpp"
#include "ratio_recorder.hpp"
#include "sim/machine.hpp"
#include "sim/pdf_render.hpp"
#include "sim/word_app.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The add-in started in the simulated word processor on the example configuration, with a document whose footer
// holds `paragraphs` short paragraphs, marked once with the default marking.
class Session {
public:
    explicit Session(int paragraphs)
    {
        machine_.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
        module_.OnConnection(word_);
        machine_.loop().advance(500);
        std::string footer;
        for (int i = 1; i <= paragraphs; ++i)
            footer += "Line " + std::to_string(i) + "\r";
        document_->footer(1, 1).setText(footer);
        word_.open(document_);
        module_.adxWordAppEvents1NewDocument(&module_);
        paragraphs_ = document_->footer(1, 1).allParagraphs().size();
    }
    ~Session() { module_.OnDisconnection(); }

    // Marks the document again; true when the footer kept its paragraphs and holds one marking.
    bool mark()
    {
        module_.AddMarker2Doc();
        const auto& story = document_->footer(1, 1);
        return story.controls().size() == 1 && story.allParagraphs().size() == paragraphs_;
    }

private:
    mkw::sim::Machine machine_;
    mkw::sim::ScopedSystem installed_{machine_};
    mkw::sim::word::Application word_;
    mkw::addin::TAddInModule module_;
    std::shared_ptr<mkw::sim::word::Document> document_ = std::make_shared<mkw::sim::word::Document>("Long footer");
    std::size_t paragraphs_ = 0; // the footer's, its marking's included
};

// One paragraph of words and blanks, about `bytes` long.
std::string Paragraph(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "word" + std::to_string(i % 1000) + (i % 13 == 0 ? " \xE2\x80\x93 " : " ");
    return text;
}

void RegisterAll()
{
    for (const int paragraphs : {2000, 8000}) {
        benchmark::RegisterBenchmark(("mark_footer/" + std::to_string(paragraphs)).c_str(), [paragraphs](
                                                                                                benchmark::State& st) {
            Session session(paragraphs);
            for (auto _ : st)
                if (!session.mark()) st.SkipWithError("the footer was not marked");
        })->Unit(benchmark::kMillisecond);
    }
    for (const std::size_t kib : {256u, 1024u}) {
        benchmark::RegisterBenchmark(("export_paragraph/" + std::to_string(kib) + "KiB").c_str(),
                                     [kib](benchmark::State& st) {
                                         const mkw::sim::SimulatedPdf pdf{"Word", {Paragraph(kib << 10)}, {}};
                                         const fs::path file = mkw::bench::Folder() / "paragraph.pdf";
                                         for (auto _ : st)
                                             mkw::sim::writeSimulatedPdf(file, pdf);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    recorder.printRatio("mark_footer_8000_vs_2000", "mark_footer/2000", "mark_footer/8000");
    recorder.printRatio("export_paragraph_1MiB_vs_256KiB", "export_paragraph/256KiB", "export_paragraph/1024KiB");
    fs::remove_all(mkw::bench::Folder());
    return 0;
}
