// The whole classification check of a mail's attachments beside saving the same attachments to disk, in one run:
// the check saves each attachment and reads its marking in process (a hidden office instance per Office file in the
// simulated suite, the PDF library for PDFs), so it should cost at most about twice the saving. A mail of 40
// attachments (docx, xlsx, pptx and pdf, 20 KB to 20 MB), and mails of one 20 KB and one 20 MB package to show that a
// large package costs little more than a small one beyond its saving; and a mail of the hostile PDFs of the attachment
// fixtures (about 150 KB, each unreadable within the reader's limits) beside a mail of three clean PDFs of their sizes:
// refusing them costs what decoding up to the limits costs, a few milliseconds, not seconds and hundreds of megabytes.
// Ends with "RATIO <name> <value>" lines (the saving's time divided by the check's) and the check's extra peak
// memory.
#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/pdf/pdf_metadata.hpp"
#include "addin/send/attachment_levels.hpp"
#include "bench_folder.hpp"
#include "peak_memory.hpp"
#include "ratio_recorder.hpp"
#include "sim/machine.hpp"
#include "sim/ooxml_properties.hpp"
#include "sim/outlook_app.hpp"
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
namespace ol = mkw::platform::outlook;

const std::string kMarking = R"({"type":"Normal","x-class":"CONFIDENTIAL","x-rel":[],"app":"Word"})";

struct Attachment {
    std::string name;
    std::string bytes;
};

// Random bytes do not compress: the part keeps the package at its size whatever the archive does.
std::string RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    return bytes;
}

std::string CustomProperties()
{
    return std::string(mkw::sim::kXmlDeclaration) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
           "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><property "
           "fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"X-Markwarden-Marking\"><vt:lpwstr>" +
           mkw::sim::xmlText(kMarking) + "</vt:lpwstr></property></Properties>";
}

std::string Package(const std::string& extension, std::size_t size, unsigned seed)
{
    std::vector<mkw::sim::PackagePart> parts;
    if (extension == ".docx") {
        parts = mkw::bench::WordParts("<w:body/>", "<w:docVars><w:docVar w:name=\"X-Markwarden-Marking\" w:val=\"" +
                                                       mkw::sim::xmlText(kMarking) + "\"/></w:docVars>");
    } else {
        const bool sheet = extension == ".xlsx";
        parts = {mkw::sim::packageRelationships(sheet ? "xl/workbook.xml" : "ppt/presentation.xml", false, true),
                 {sheet ? "xl/workbook.xml" : "ppt/presentation.xml",
                  sheet ? "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"
                        : "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
                  std::string(mkw::sim::kXmlDeclaration) + (sheet ? "<workbook/>" : "<presentation/>")},
                 {"docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml",
                  CustomProperties()}};
    }
    parts.push_back({"media/padding.bin", "", RandomBytes(size, seed)});
    return mkw::sim::packageBytes(parts);
}

// A one-page PDF padded by a content stream of random bytes, its marking line written by the add-in's own writer
// (which also gives it a proper cross-reference table).
std::string Pdf(const fs::path& folder, std::size_t size, unsigned seed)
{
    const std::string padding = RandomBytes(size, seed);
    const std::string text = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                             "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n"
                             "4 0 obj << /Length " +
                             std::to_string(padding.size()) + " >> stream\n" + padding +
                             "\nendstream endobj\ntrailer << /Root 1 0 R /Size 5 >>\n%%EOF\n";
    const fs::path file = folder / "made.pdf";
    std::ofstream(file, std::ios::binary) << text;
    mkw::addin::setPDFMetadataValue(file, "X-Markwarden-Marking", kMarking);
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// 40 attachments: ten of each kind, sizes from 20 KB to 20 MB.
std::vector<Attachment> MailOf40()
{
    const std::size_t sizes[] = {20u << 10,  20u << 10,  20u << 10, 20u << 10, 200u << 10,
                                 200u << 10, 200u << 10, 2u << 20,  2u << 20,  20u << 20};
    std::vector<Attachment> all;
    unsigned seed = 1;
    for (const char* extension : {".docx", ".xlsx", ".pptx", ".pdf"})
        for (std::size_t size : sizes) {
            const std::string name = "file" + std::to_string(seed) + extension;
            all.push_back(
                {name, std::string(extension) == ".pdf" ? Pdf(Folder(), size, seed) : Package(extension, size, seed)});
            ++seed;
        }
    return all;
}

// The hostile PDFs of the attachment fixtures, each carrying a PUBLIC marking that a reader without limits would find.
std::vector<Attachment> HostilePdfs()
{
    std::vector<Attachment> all;
    for (const char* name : {"objstm_bomb.pdf", "metadata_bomb.pdf", "xref_claims.pdf"}) {
        std::ifstream in(fs::path(MKW_SOURCE_DIR "/tests/data/attachments") / name, std::ios::binary);
        all.push_back({name, {std::istreambuf_iterator<char>(in), {}}});
    }
    return all;
}

// The add-in started in the simulated mail host on the example configuration, with a CONFIDENTIAL mail open.
class Session {
public:
    explicit Session(const std::vector<Attachment>& attachments)
    {
        machine_.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
        module_.OnConnection(outlook_);
        machine_.loop().advance(500);
        auto mail = std::make_shared<mkw::sim::outlook::Item>(ol::olMail);
        mkw::addin::setEmailUserProp(mail, mkw::addin::kCurrentMarkProp, kMarking);
        for (const Attachment& a : attachments)
            mail->attachments->attach(a.name, a.bytes);
        outlook_.openInspector(mail);
    }
    ~Session() { module_.OnDisconnection(); }

    int check()
    {
        std::string summary;
        int level = 0;
        module_.getEmailWordAttachmentsClassification(summary, level);
        return level;
    }

private:
    mkw::sim::Machine machine_;
    mkw::sim::ScopedSystem installed_{machine_};
    mkw::sim::outlook::Application outlook_;
    mkw::addin::TAddInModule module_;
};

void Save(const std::vector<Attachment>& attachments)
{
    for (const Attachment& a : attachments) {
        std::ofstream out(Folder() / ("saved-" + a.name), std::ios::binary | std::ios::trunc);
        out.write(a.bytes.data(), static_cast<std::streamsize>(a.bytes.size()));
        out.close();
        if (!out) std::abort();
    }
}

// The level the check should find: CONFIDENTIAL (2) for the sound mails.
void Register(const std::string& name, const std::vector<Attachment>& attachments, int level = 2)
{
    benchmark::RegisterBenchmark(("check/" + name).c_str(), [&attachments, level](benchmark::State& st) {
        Session session(attachments);
        for (auto _ : st)
            if (session.check() != level) st.SkipWithError("the attachments were not read as expected");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("save/" + name).c_str(), [&attachments](benchmark::State& st) {
        for (auto _ : st)
            Save(attachments);
    })->Unit(benchmark::kMillisecond);
}

// The check's peak memory beyond what the process held with the mail open.
void PrintExtraPeak(const std::string& name, const std::vector<Attachment>& attachments)
{
    mkw::bench::InChildProcess([&] {
        Session session(attachments);
        const mkw::bench::PeakMeter meter;
        session.check();
        std::printf("PEAK %s extra %ld KiB beyond the %ld KiB the process held before the check\n", name.c_str(),
                    meter.extraKib(), meter.beforeKib());
    });
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<Attachment> mail40 = MailOf40();
    static const std::vector<Attachment> small{{"small.docx", Package(".docx", 20u << 10, 100)}};
    static const std::vector<Attachment> large{{"large.docx", Package(".docx", 20u << 20, 101)}};
    static const std::vector<Attachment> hostile = HostilePdfs();
    static const std::vector<Attachment> clean{{"a.pdf", Pdf(Folder(), 64u << 10, 201)},
                                               {"b.pdf", Pdf(Folder(), 64u << 10, 202)},
                                               {"c.pdf", Pdf(Folder(), 20u << 10, 203)}};
    PrintExtraPeak("20MB", large);
    PrintExtraPeak("mail40", mail40);
    PrintExtraPeak("hostile_pdfs", hostile);
    Register("mail40", mail40);
    Register("20KB", small);
    Register("20MB", large);
    Register("hostile_pdfs", hostile, mkw::addin::kUnclassifiedLevel);
    Register("clean_pdfs", clean);
    benchmark::Initialize(&argc, argv);
    mkw::bench::RatioRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    recorder.printRatio("save_vs_check_mail40", "check/mail40", "save/mail40");
    recorder.printRatio("save_vs_check_20KB", "check/20KB", "save/20KB");
    recorder.printRatio("save_vs_check_20MB", "check/20MB", "save/20MB");
    recorder.printRatio("clean_vs_hostile_pdfs", "check/hostile_pdfs", "check/clean_pdfs");
    fs::remove_all(Folder());
    return 0;
}
