// PDFs that would cost the library far more than their size are refused, or read, with what the library is let
// build counted; and large real documents (many pages in object streams, many objects across incremental updates, a
// linearised file) read with their marking. The small costly fixtures are in the attachment fixtures; the large ones
// are made by the same script when the test runs.

#include "addin/pdf/pdf_test_support.hpp"
#include "pdf/limited_pdf.hpp"

#include <gtest/gtest.h>

namespace mkw::pdf {
namespace {

using test::quoted;

const std::filesystem::path kFixtures = std::filesystem::path(MKW_SOURCE_DIR) / "tests/data/attachments";

std::filesystem::path made(const test::TempFolder& dir, const std::string& name)
{
    test::run("/usr/bin/python3 " + quoted(kFixtures / "make_costly_pdfs.py") + " " + quoted(dir.path()) + " " + name);
    return dir / name;
}

bool marked(const std::string& text, const std::string& level)
{
    return text.find("\"x-class\":\"" + level + "\"") != std::string::npos;
}

std::string refusal(const std::filesystem::path& file)
{
    try {
        LimitedPdf(file).metadataText();
    } catch (const PdfLimitError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(CostlyPdfs, AreRefusedBeforeTheLibraryBuildsWhatTheyHold)
{
    const test::TempFolder dir;
    struct Case {
        std::filesystem::path file;
        std::string reason;
    } cases[] = {
        {kFixtures / "objstm_repeats.pdf", "an object stream lists its objects at offsets that do not rise"},
        {kFixtures / "encrypt_objstm.pdf", "its encryption dictionary is in an object stream"},
        {kFixtures / "ascii85_zeros.pdf", "an object stream decodes to more than 4 MiB"},
        {kFixtures / "objstm_many.pdf", "its object streams decode to more than 8 MiB in all"},
        {made(dir, "catalog_integers.pdf"), "it holds more objects than can be read"},
        {made(dir, "chained_sections.pdf"), "it has more than 4096 cross-reference sections"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        EXPECT_EQ(refusal(c.file), c.reason);
    }
}

TEST(CostlyPdfs, LargeRealDocumentsReadWithTheirMarking)
{
    const test::TempFolder dir;
    for (const char* name : {"pages_objstm.pdf", "updates_707k.pdf", "linearized.pdf"}) {
        SCOPED_TRACE(name);
        const auto file = made(dir, name);
        LimitedPdf document(file);
        EXPECT_TRUE(marked(document.metadataText(), "SECRET"));
        // The catalog is parsed alone, not the page tree beside it in its object stream.
        EXPECT_LT(document.parsedTokens(), 1000u);
        // Each object number once, as qpdf lists them (from 1), and object 0, the head of the free list.
        EXPECT_EQ(document.listedObjects(),
                  std::stoull(test::run("qpdf --show-xref " + quoted(file) + " | wc -l")) + 1);
    }
}

} // namespace
} // namespace mkw::pdf
