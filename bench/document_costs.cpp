// What marking a document and printing it cost as the document grows: the add-in marking a document of 500 and of
// 2,000 sections for the first time, and marking it again, each section's primary header and footer holding a few
// paragraphs of the user's text (so four times the sections are four times the stories and paragraphs); and the
// simulated hosts' PDF export of one paragraph of 256 KiB and 1 MiB. Only the marking is timed, not the making of the
// document. Each should grow in proportion to the size, so that four times the size costs about four times as much.
// Ends with "RATIO <name> <value>" lines, each the larger size's time divided by the smaller's: near 4 when the cost
// is linear.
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

constexpr int kUserParagraphs = 4;

// A document of `sections` sections whose primary header and footer hold the user's paragraphs, unmarked.
std::shared_ptr<mkw::sim::word::Document> SectionedDocument(int sections)
{
    auto document = std::make_shared<mkw::sim::word::Document>("Sections");
    std::string text;
    for (int i = 1; i <= kUserParagraphs; ++i)
        text += "The user's line " + std::to_string(i) + "\r";
    for (int section = 1; section <= sections; ++section) {
        if (section > 1) document->addSection();
        document->header(section, 1).setText(text);
        document->footer(section, 1).setText(text);
    }
    return document;
}

// The add-in started in the simulated word processor on the example configuration, its default marking composed by a
// first new document.
class Session {
public:
    Session()
    {
        machine_.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
        module_.OnConnection(word_);
        machine_.loop().advance(500);
        word_.newDocument("First");
    }
    ~Session() { module_.OnDisconnection(); }

    void open(std::shared_ptr<mkw::sim::word::Document> document)
    {
        document_ = std::move(document);
        word_.open(document_);
    }
    // Marks the open document; true when each of its stories holds one marking.
    bool mark()
    {
        module_.AddMarker2Doc();
        for (const auto& story : document_->stories())
            if (story.get() != &document_->mainStory() && story->controls().size() != 1) return false;
        return true;
    }

private:
    mkw::sim::Machine machine_;
    mkw::sim::ScopedSystem installed_{machine_};
    mkw::sim::word::Application word_;
    mkw::addin::TAddInModule module_;
    std::shared_ptr<mkw::sim::word::Document> document_;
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
    for (const int sections : {500, 2000}) {
        const std::string size = "/" + std::to_string(sections);
        benchmark::RegisterBenchmark(("first_marking" + size).c_str(), [sections](benchmark::State& st) {
            Session session;
            for (auto _ : st) {
                st.PauseTiming();
                session.open(SectionedDocument(sections));
                st.ResumeTiming();
                if (!session.mark()) st.SkipWithError("the document was not marked");
            }
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("marking_again" + size).c_str(), [sections](benchmark::State& st) {
            Session session;
            session.open(SectionedDocument(sections));
            session.mark();
            for (auto _ : st)
                if (!session.mark()) st.SkipWithError("the document was not marked once");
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

    recorder.printRatio("first_marking_2000_vs_500", "first_marking/500", "first_marking/2000");
    recorder.printRatio("marking_again_2000_vs_500", "marking_again/500", "marking_again/2000");
    recorder.printRatio("export_paragraph_1MiB_vs_256KiB", "export_paragraph/256KiB", "export_paragraph/1024KiB");
    fs::remove_all(mkw::bench::Folder());
    return 0;
}
