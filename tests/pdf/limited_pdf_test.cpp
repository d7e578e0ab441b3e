// Reading PDFs within limits: the hostile fixtures (a padded object stream holding the catalog, a metadata stream
// that inflates to 64 MiB, a cross-reference stream listing three million entries) are refused with the limit they
// reach, and ordinary PDFs, those with object streams and cross-reference streams among them, read as poppler reads
// them.

#include "addin/pdf/pdf_test_support.hpp"
#include "pdf/limited_pdf.hpp"

#include <gtest/gtest.h>

namespace mkw::pdf {
namespace {

using test::quoted;

std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(MKW_SOURCE_DIR) / "tests/data/attachments" / name;
}

std::string limitReached(const std::function<void()>& read)
{
    try {
        read();
    } catch (const PdfLimitError& e) {
        return e.what();
    }
    return "(no limit reached)";
}

TEST(LimitedPdf, TheHostileFixturesAreRefusedAtTheirLimit)
{
    struct Case {
        const char* file;
        std::string reason;
    } cases[] = {
        {"objstm_bomb.pdf", "an object stream decodes to more than 4 MiB"},
        {"metadata_bomb.pdf", "its metadata text is larger than 8 MiB"},
        {"xref_claims.pdf", "its cross-reference sections list more than the 1005235 entries a file of its size may"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(limitReached([&] { LimitedPdf(fixture(c.file)).metadataText(); }), c.reason);
        const std::string bytes = test::readFile(fixture(c.file));
        EXPECT_EQ(limitReached([&] { LimitedPdf(bytes, c.file).metadataText(); }), c.reason);
    }
}

TEST(LimitedPdf, OrdinaryPdfsReadAsPopplerReadsThem)
{
    const test::TempFolder dir;
    const std::string xmp = "<x:xmpmeta>\nxMarkingName={\"x-class\":\"SECRET\"}\n</x:xmpmeta>\n";
    const auto plain = test::samplePdf(dir / "plain.pdf", xmp);
    const auto compressed = test::samplePdf(dir / "compressed.pdf", xmp, true);
    // Object streams and a cross-reference stream with predictors, as the qpdf command writes them.
    test::run("qpdf --object-streams=generate " + quoted(compressed) + " " + quoted(dir / "objstm.pdf"));
    ASSERT_NE(test::readFile(dir / "objstm.pdf").find("/ObjStm"), std::string::npos);
    for (const char* name : {"plain.pdf", "compressed.pdf", "objstm.pdf"}) {
        SCOPED_TRACE(name);
        LimitedPdf document(dir / name);
        EXPECT_EQ(document.metadataText(), test::pdfinfoMeta(dir / name));
    }
    EXPECT_EQ(LimitedPdf(test::samplePdf(dir / "none.pdf", std::nullopt)).metadataText(), "");
}

TEST(LimitedPdf, WhatIsNoPdfIsTheLibrarysFailureNotALimit)
{
    const test::TempFolder dir;
    const auto text = dir.write("text.pdf", "just some text");
    try {
        LimitedPdf document(text);
        FAIL() << "loaded";
    } catch (const PdfLimitError& e) {
        FAIL() << e.what();
    } catch (const std::exception&) {
    }
    EXPECT_THROW(LimitedPdf(dir.path()), std::exception);
}

} // namespace
} // namespace mkw::pdf
