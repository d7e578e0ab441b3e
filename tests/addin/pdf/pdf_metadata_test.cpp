#include "addin/pdf/metadata_lines.hpp"
#include "addin/pdf/pdf_metadata.hpp"
#include "addin/pdf/pdf_test_support.hpp"
#include "sim/pdf_render.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace mkw::addin;
using namespace mkw::test;
using Lines = std::vector<std::string>;

TEST(PdfMetadataLines, SplitAtEveryKindOfLineBreakAndJoinWithCrLf)
{
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\r\nb\r\r", {"a", "", "b", ""}}, // LF then CR LF: one empty line; CR CR: a line and an empty one
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitMetadataLines(c.text), c.lines);
    }
    EXPECT_EQ(joinMetadataLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinMetadataLines({}), "");
}

TEST(PdfMetadataLines, TheFirstLineOfTheNameIgnoringCaseIsReadAndReplaced)
{
    const Lines lines{"<x:xmpmeta>", "a=b=c", "XMARKINGNAME={\"x\":1}", "xMarkingName=second", "no name", "=empty"};
    EXPECT_EQ(metadataLineValue(lines, "xMarkingName"), "{\"x\":1}");
    EXPECT_EQ(metadataLineValue(lines, "a"), "b=c");    // the name ends at the first "="
    EXPECT_EQ(metadataLineValue(lines, "no name"), ""); // a line without "=" has no name
    EXPECT_EQ(metadataLineValue(lines, "missing"), "");
    EXPECT_EQ(metadataLineValue(lines, "xmarking"), ""); // whole names only

    Lines replaced = lines;
    setMetadataLineValue(replaced, "xMarkingName", "new");
    EXPECT_EQ(replaced,
              (Lines{"<x:xmpmeta>", "a=b=c", "xMarkingName=new", "xMarkingName=second", "no name", "=empty"}));

    Lines appended{"<?xpacket end=\"w\"?>"};
    setMetadataLineValue(appended, "xMarkingName", "v");
    EXPECT_EQ(appended, (Lines{"<?xpacket end=\"w\"?>", "xMarkingName=v"}));

    Lines removed = lines;
    setMetadataLineValue(removed, "xmarkingname", "");
    EXPECT_EQ(removed, (Lines{"<x:xmpmeta>", "a=b=c", "xMarkingName=second", "no name", "=empty"}));
}

class PdfMetadataFile : public ::testing::Test {
protected:
    TempFolder dir;
};

const std::string kXmp = mkw::sim::simulatedXmpPacket({"Word", {"Report"}, {{"Title", "Q3 <draft> & \"more\""}}});

// The marking written into PDFs of every origin, with awkward values, is what poppler reads and what we read back.
TEST_F(PdfMetadataFile, TheLineIsWrittenIntoAnyPdfAndReadBackByPeers)
{
    struct Origin {
        const char* what;
        std::optional<std::string> metadata;
        bool flate;
        std::string before;         // the metadata lines that stay before the marking, joined
        std::string after;          // and after it
        bool objectStreams = false; // the catalog kept in an object stream
    };
    const std::string xmpCrLf = joinMetadataLines(splitMetadataLines(kXmp));
    const Origin origins[] = {
        {"no metadata", std::nullopt, false, "", ""},
        {"an XMP packet", kXmp, false, xmpCrLf, ""},
        {"a compressed packet", kXmp, true, xmpCrLf, ""},
        {"an old marking in other letter case", "<x/>\nXMARKINGNAME=old\nafter=1", false, "<x/>\r\n", "after=1\r\n"},
        {"object streams", kXmp, true, xmpCrLf, "", true},
    };
    const std::string values[] = {
        R"({"type":"Normal","x-class":"R","x-rel":["XAUS","XCAN"],"app":"Word"})",
        R"({"x-class":"C <&> \"q\" 'a'","x-rel":[]})",
        "Grüße, Привет, 秘密 = still one value",
    };
    for (const Origin& origin : origins) {
        for (const std::string& value : values) {
            SCOPED_TRACE(std::string(origin.what) + " / " + value);
            auto pdf = samplePdf(dir / "sample.pdf", origin.metadata, origin.flate);
            if (origin.objectStreams) {
                run("qpdf --object-streams=generate " + quoted(pdf) + " " + quoted(dir / "objstm.pdf"));
                pdf = dir / "objstm.pdf";
            }
            setPDFMetadataValue(pdf, "xMarkingName", value);
            EXPECT_EQ(pdfinfoMeta(pdf), origin.before + "xMarkingName=" + value + "\r\n" + origin.after);
            EXPECT_TRUE(qpdfChecks(pdf));
            EXPECT_EQ(getPDFMetadataValue("XMarkingName", pdf.string()), value);
            EXPECT_EQ(getPDFMetadataValueFromBytes("xMarkingName", readFile(pdf)), value);
        }
    }
}

TEST_F(PdfMetadataFile, WritingAgainReplacesTheLineAndKeepsTheFileWhole)
{
    const auto pdf = samplePdf(dir / "twice.pdf", kXmp);
    ::chmod(pdf.c_str(), 0640);
    setPDFMetadataValue(pdf, "xMarkingName", "first");
    setPDFMetadataValue(pdf, "xMarkingName", "second");
    const std::string text = pdfinfoMeta(pdf);
    EXPECT_EQ(text.find("xMarkingName=first"), std::string::npos);
    EXPECT_EQ(text.find("xMarkingName=second\r\n"), text.size() - 21);
    EXPECT_EQ(text.find("xMarkingName="), text.rfind("xMarkingName="));
    EXPECT_TRUE(qpdfChecks(pdf));
    EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
    EXPECT_EQ(run("pdfinfo " + quoted(pdf) + " | grep '^Pages:'"), "Pages:           1\n");
    // Only the PDF is left in the folder: the temporary file was renamed into place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // the PDF and its sample text
}

TEST_F(PdfMetadataFile, FilesThatCannotBeReadGiveAnEmptyValue)
{
    const auto plain = samplePdf(dir / "plain.pdf", "xMarkingName=visible\n");
    ASSERT_EQ(getPDFMetadataValue("xMarkingName", plain.string()), "visible");
    run("qpdf --encrypt secret owner 256 -- " + quoted(plain) + " " + quoted(dir / "locked.pdf"));
    run("qpdf --encrypt '' owner 256 -- " + quoted(plain) + " " + quoted(dir / "open.pdf"));
    writeFile(dir / "text.pdf", "xMarkingName=visible\n");
    const std::string whole = readFile(plain);
    writeFile(dir / "garbage.pdf", "%PDF-1.4\n" + std::string(300, '\x9c') + "\nxMarkingName=visible\n%%EOF\n");
    std::filesystem::create_directory(dir / "folder.pdf");
    // A flate bomb: a few KiB that would decode to more metadata text than the reader accepts.
    run("/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(b'x=1\\n' + b' ' * (9 << 20))\" > " +
        quoted(dir / "big.xmp"));
    run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/pdf/pdf_samples.py " + quoted(dir / "bomb.pdf") + " " +
        quoted(dir / "big.xmp") + " flate");

    EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / "open.pdf").string()), "visible"); // no password needed
    for (const char* name : {"missing.pdf", "locked.pdf", "text.pdf", "garbage.pdf", "folder.pdf", "bomb.pdf", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(getPDFMetadataValue("xMarkingName", (dir / name).string()), "");
    }
    EXPECT_EQ(getPDFMetadataValue("x", (dir / "bomb.pdf").string()), "");
    for (std::size_t cut : {whole.size() / 2, whole.size() - 30, std::size_t{10}, std::size_t{0}}) {
        SCOPED_TRACE(cut);
        EXPECT_NO_THROW(getPDFMetadataValueFromBytes("xMarkingName", std::string_view(whole).substr(0, cut)));
    }
}

// Small files that a reader without limits reads at the cost of seconds and hundreds of megabytes, each carrying the
// marking of a PUBLIC document: none is read, so none passes as PUBLIC.
TEST_F(PdfMetadataFile, HostileFilesAreUnreadable)
{
    const std::filesystem::path fixtures = MKW_SOURCE_DIR "/tests/data/attachments";
    for (const char* name : {"objstm_bomb.pdf", "metadata_bomb.pdf", "xref_claims.pdf", "objstm_repeats.pdf",
                             "encrypt_objstm.pdf", "ascii85_zeros.pdf", "objstm_many.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(std::filesystem::file_size(fixtures / name), 70u << 10);
        EXPECT_EQ(getPDFMetadataValue("xMarkingName", (fixtures / name).string()), "");
        EXPECT_EQ(getPDFMetadataValueFromBytes("xMarkingName", readFile(fixtures / name)), "");
        EXPECT_THROW(setPDFMetadataValue(fixtures / name, "xMarkingName", "v"), PdfMetadataError);
    }
}

// Rewriting a PDF decodes every object stream it holds: within a total for all of them, however small each is.
TEST_F(PdfMetadataFile, ARewriteDecodesItsObjectStreamsWithinATotal)
{
    const auto pdf = [&](const char* name, int count) {
        run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/pdf/object_streams.py " + quoted(dir / name) + " " +
            std::to_string(count) + " 1000000");
        return dir / name;
    };
    const auto within = pdf("within.pdf", 5);
    setPDFMetadataValue(within, "xMarkingName", "v");
    EXPECT_EQ(getPDFMetadataValue("xMarkingName", within.string()), "v");
    EXPECT_TRUE(qpdfChecks(within));

    const auto beyond = pdf("beyond.pdf", 70);
    const std::string before = readFile(beyond);
    try {
        setPDFMetadataValue(beyond, "xMarkingName", "v");
        ADD_FAILURE() << "rewritten";
    } catch (const PdfMetadataError& e) {
        EXPECT_NE(std::string(e.what()).find("decode to more than 64 MiB in all"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(beyond), before);
}

TEST_F(PdfMetadataFile, AFailedRewriteLeavesTheFileAsItWas)
{
    writeFile(dir / "text.pdf", "not a PDF");
    EXPECT_THROW(setPDFMetadataValue(dir / "text.pdf", "xMarkingName", "v"), PdfMetadataError);
    EXPECT_EQ(readFile(dir / "text.pdf"), "not a PDF");
    EXPECT_THROW(setPDFMetadataValue(dir / "missing.pdf", "xMarkingName", "v"), PdfMetadataError);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.pdf"));

    // Names and values that would not make one line that reads back are refused before the file is touched.
    const auto pdf = samplePdf(dir / "sample.pdf", kXmp);
    const std::string before = readFile(pdf);
    const std::pair<std::string, std::string> refused[] = {
        {"", "v"}, {"a=b", "v"}, {"x\ny", "v"}, {"xMarkingName", "line\r\nbreak"}, {"xMarkingName", "cr\r"}};
    for (const auto& [name, value] : refused) {
        SCOPED_TRACE(name + "=" + value);
        EXPECT_THROW(setPDFMetadataValue(pdf, name, value), PdfMetadataError);
    }
    EXPECT_EQ(readFile(pdf), before);
}

// Only a regular file is read: a FIFO or a device is refused at once, by the reader with an empty value and by the
// rewrite with an error, and is left as it is. A child does each, killed by an alarm should it block or never end.
TEST_F(PdfMetadataFile, AFileThatIsNoRegularFileIsRefusedAtOnce)
{
    const auto fifo = dir / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto device = dir / "device.pdf";
    std::filesystem::create_symlink("/dev/zero", device);
    for (const auto& file : {fifo, device}) {
        SCOPED_TRACE(file.string());
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(60);
            bool refused = getPDFMetadataValue("xMarkingName", file.string()).empty();
            try {
                setPDFMetadataValue(file, "xMarkingName", "v");
                refused = false;
            } catch (const PdfMetadataError&) {
            }
            ::_exit(refused ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(device));
}

} // namespace
