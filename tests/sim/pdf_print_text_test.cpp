// The simulated hosts' PDF export shows what a printout of the document shows, the marking in the headers and
// footers included; pdftotext (poppler) reads the exported files back.

#include "sim/excel_app.hpp"
#include "sim/pdf_print_text.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_document.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

using mkw::test::quoted;
using mkw::test::TempFolder;

// Runs poppler's pdftotext with UTF-8 output, where "-" sends the text to standard output; each
// page comes back ended by a form feed, which is why every expected string ends in "\f".
std::string pdfText(const std::filesystem::path& pdf)
{
    return mkw::test::run("pdftotext -enc UTF-8 " + quoted(pdf) + " -");
}

// Reads the count from pdfinfo's "Pages:" line: std::stoi skips the blanks after the six
// characters of "Pages:" and stops at the line end; -1 means no such line, so a failed run shows
// as a mismatch.
int pdfPages(const std::filesystem::path& pdf)
{
    const std::string info = mkw::test::run("pdfinfo " + quoted(pdf));
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(PdfPrintText, ExcelHeaderCodesPrintAsExcelPrintsThem)
{
    // Arguments 2 and 3 are the page number and page count, then the sheet and file names, so &P,
    // &N, &A and &F print "2", "3", "Costs" and "Book.xlsx". Font, size and colour codes print
    // nothing, "&&" prints one "&", and the codes in the fifth case all drop, leaving only their
    // two blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"SECRET", "SECRET"},
        {"&\"Arial,Bold\"&12&KFF0000SECRET&\"Arial\"&8 (REL)", "SECRET (REL)"},
        {"&BR&&D&B &IX&I", "R&D X"},
        {"Page &P of &N - &A in &F", "Page 2 of 3 - Costs in Book.xlsx"},
        {"&D &T &Z&G&L&C&R&U&E&S&X&Y&O&H", "  "},
        {"&K12345Gx&", "Gx&"}, // a colour with five digits ends at the sixth character; a last & stays
        {"&", "&"},
    };
    for (const auto& [codes, printed] : cases)
        EXPECT_EQ(printedHeaderText(codes, 2, 3, "Costs", "Book.xlsx"), printed) << codes;
}

TEST(PdfPrintText, TheWordProcessorPrintsHeaderTextAndFooter)
{
    TempFolder folder;
    auto doc = std::make_shared<word::Document>("Report");
    doc->setText("First paragraph\rSecond paragraph");
    // The two runs of one paragraph join into a single printed line; the footer's empty first
    // paragraph adds no line, as the expectations show.
    doc->header(1, 1).setRich({{1, {{"SECRET", {}}, {" (REL TO DEU)", {}}}}});
    doc->footer(1, 1).setRich({{}, {1, {{"SECRET", {}}}}});
    word::Document::ExportOptions options;
    options.OutputFileName = (folder / "Report.pdf").string();
    doc->ExportAsFixedFormat(options);
    // printedLines lists header, body paragraphs split at "\r", then footer; the PDF read back
    // must hold exactly those lines, so the export draws what printedLines reports.
    EXPECT_EQ(printedLines(*doc),
              (std::vector<std::string>{"SECRET (REL TO DEU)", "First paragraph", "Second paragraph", "SECRET"}));
    EXPECT_EQ(pdfText(folder / "Report.pdf"), "SECRET (REL TO DEU)\nFirst paragraph\nSecond paragraph\nSECRET\n\n\f");
}

// The page's font shows its whole standard encoding: dashes, curly quotes, the euro sign and the other typographic
// characters print as they are; only a character beyond the encoding prints as "?".
TEST(PdfPrintText, TheTypographicCharactersOfTheFontsEncodingPrintWhole)
{
    TempFolder folder;
    auto doc = std::make_shared<word::Document>("Report");
    const std::string marking = "GEHEIM \u2013 \u00C4";
    const std::string text = "Gr\u00FC\u00DFe \u2013 \u201Cquoted\u201D \u20AC \u2026 \u2030 \u2122 \u0152 \u2014 "
                             "\u2018a\u2019 \u201Ex\u201D \u2022 \u0160\u017D\u0161\u017E\u0178";
    // The second paragraph holds the one character, the arrow, that the expectation shows as "?".
    doc->setText(text + "\rPfeil \u2192 nicht");
    doc->header(1, 1).setRich({{1, {{marking, {}}}}});
    word::Document::ExportOptions options;
    options.OutputFileName = (folder / "Report.pdf").string();
    doc->ExportAsFixedFormat(options);
    // pdftotext decodes the page back to UTF-8, so every other character must match byte for byte.
    EXPECT_EQ(pdfText(folder / "Report.pdf"), marking + "\n" + text + "\nPfeil ? nicht\n\n\f");
}

TEST(PdfPrintText, TheSpreadsheetPrintsEachSheetWithItsHeaderAndFooter)
{
    TempFolder folder;
    excel::Application excel;
    auto book = excel.newWorkbook("Book");
    // The workbook ends with two sheets, Sheet1 and Costs, each printing as one page.
    excel.newSheet(book, "Costs");
    for (const auto& sheet : book->sheets) {
        sheet->pageSetup().setCenterHeader("&\"Arial,Bold\"&14CONFIDENTIAL");
        sheet->pageSetup().setCenterFooter("CONFIDENTIAL - &P/&N");
    }
    excel::Workbook::ExportOptions options;
    options.Filename = (folder / "Book.pdf").string();
    book->ExportAsFixedFormat(options);
    // &P/&N count across the whole export, giving 1/2 and 2/2, and the font code of the header
    // prints nothing.
    EXPECT_EQ(pdfText(folder / "Book.pdf"),
              "CONFIDENTIAL\nSheet1\nCONFIDENTIAL - 1/2\nCONFIDENTIAL\nCosts\nCONFIDENTIAL - 2/2\n\n\f");
}

TEST(PdfPrintText, ThePresentationPrintsItsSlidesTextAndLongTextFlowsOntoMorePages)
{
    TempFolder folder;
    powerpoint::Application powerpoint;
    auto deck = powerpoint.newPresentation("Deck");
    // 120 slides with one text box each, so 120 printed lines.
    for (int i = 0; i < 120; ++i) {
        auto slide = powerpoint.newSlide(deck);
        auto shape = std::make_shared<powerpoint::Shape>("Box", 10, 10, 100, 20);
        shape->textFrame->store->insert(0, "Slide " + std::to_string(i + 1));
        slide->shapes->items.push_back(shape);
    }
    powerpoint::Presentation::ExportOptions options;
    options.Path = (folder / "Deck.pdf").string();
    deck->ExportAsFixedFormat(options);
    // Three pages means lines flow on: 50 on page one, 50 on page two, and the last 20 on page
    // three.
    EXPECT_EQ(pdfPages(folder / "Deck.pdf"), 3);
    const std::string text = pdfText(folder / "Deck.pdf");
    // The 16 characters are two "Slide n\n" lines of 8 characters each.
    EXPECT_EQ(text.substr(0, 16), "Slide 1\nSlide 2\n");
    // Slide 50 closes the first page and Slide 51 opens the second.
    EXPECT_NE(text.find("Slide 50\n\n\fSlide 51\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Slide 120\n"), std::string::npos);
}

} // namespace
} // namespace mkw::sim
