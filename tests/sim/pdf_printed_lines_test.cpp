// The lines of the simulated export break as a printout breaks them: poppler finds every word of a long marking line
// on the page, within its right margin, and a line that fits stays whole.

#include "sim/pdf_printed_lines.hpp"
#include "sim/pdf_render.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace mkw::sim {
namespace {

using Lines = std::vector<std::string>;

TEST(PdfPrintedLines, BreakAfterTheLastBlankThatFitsOrInsideAWordWiderThanTheLine)
{
    // Widths in thousandths of the font size: "a" and the blank are 556 and 278 wide.
    const unsigned fourA = 4 * 556;
    struct Case {
        Lines lines;
        unsigned width;
        Lines wrapped;
    } cases[] = {
        {{"aaaa"}, fourA, {"aaaa"}},
        {{"aaaa a"}, fourA, {"aaaa", "a"}},           // the blank at the break is not printed
        {{"aa aa aa"}, fourA + 278, {"aa aa", "aa"}}, // the last blank that fits
        {{"aa    aa"}, fourA, {"aa", "aa"}},          // blanks around the break all go
        {{"aaaaaaaaaa"}, fourA, {"aaaa", "aaaa", "aa"}},
        {{"aaaaaa aa"}, fourA, {"aaaa", "aa", "aa"}},
        {{"  aa"}, fourA, {"  aa"}}, // an indent that fits stays
        {{"", "a"}, fourA, {"", "a"}},
        {{"WW"}, 500, {"W", "W"}}, // a character wider than the line still prints, one a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        EXPECT_EQ(wrappedLines(c.lines, c.width), c.wrapped);
    }
    EXPECT_EQ(printedWidth("Gr\xFC\xDF"), 778u + 333 + 556 + 611);
}

TEST(PdfPrintedLines, EveryCharacterOfTheFontsEncodingPrintsAndOnlyTheRestAsAQuestionMark)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Gr\xC3\xBC\xC3\x9F\x65", "Gr\xFC\xDF"
                                   "e"},
        {"GEHEIM \xE2\x80\x93 \xC3\x84", "GEHEIM \x96 \xC4"},                           // en dash, A umlaut
        {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\xA6", "\x93q\x94 \x80 \x85"}, // quotes, euro, ellipsis
        {"\xC5\x92\xC5\xA0\xC5\xB8\xE2\x84\xA2\xE2\x80\xB0",
         "\x8C\x8A\x9F\x99\x89"}, // OE, S caron, Y diaeresis, TM, per mille
        // Characters the encoding lacks: the arrow, a letter beyond it, and the controls whose codes it gives other
        // characters.
        {"\xE2\x86\x92 \xC4\x8D \xC2\x80\xC2\x96", "? ? ??"},
        // A tab is a blank between the words; the other control characters, DEL included, which the encoding gives
        // a bullet, print as "?".
        {"Name:\tAnn\x7F\x01\x0C\x1F", "Name: Ann????"},
    };
    for (const auto& [utf8, printed] : cases)
        EXPECT_EQ(winAnsiLine(utf8), printed) << utf8;
    // Helvetica's widths of en dash, curly quotes, euro and em dash.
    EXPECT_EQ(printedWidth("\x96\x93\x94\x80\x97"), 556u + 333 + 333 + 556 + 1000);
}

// Every word poppler finds on the pages of an exported PDF, with its right edge in points.
std::vector<std::pair<std::string, double>> printedWords(const std::filesystem::path& pdf)
{
    const std::string html = test::run("pdftotext -bbox -enc UTF-8 " + test::quoted(pdf) + " -");
    static const char* const kWord =
        "<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>";
    const std::regex word(kWord);
    std::vector<std::pair<std::string, double>> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        words.emplace_back((*it)[2], std::stod((*it)[1]));
    return words;
}

TEST(PdfPrintedLines, AnExportedReleaseLineIsPrintedWholeWithinTheMargin)
{
    const test::TempFolder dir;
    const std::string release = "REL TO GERMANY, FRANCE, NETHERLANDS, NORWAY, PARTNERS (VERTRAULICH) FREIGABE AN "
                                "DEUTSCHLAND, FRANKREICH, NIEDERLANDE, NORWEGEN, PARTNER \xC3\x84MTER";
    const std::string longWord(120, 'W');
    writeSimulatedPdf(dir / "report.pdf", {"Word", {"CONFIDENTIAL", release, longWord, "short"}, {}});
    std::string printed;
    std::size_t ws = 0;
    for (const auto& [text, right] : printedWords(dir / "report.pdf")) {
        EXPECT_LE(right, 595.0 - 72.0 + 0.5) << text;
        printed += (printed.empty() ? "" : " ") + text;
        if (text.find_first_not_of('W') == std::string::npos) ws += text.size();
    }
    EXPECT_EQ(printed.substr(0, 13 + release.size()), "CONFIDENTIAL " + release);
    EXPECT_EQ(ws, longWord.size()) << "every W of the long word, over several lines";
    EXPECT_EQ(printed.substr(printed.size() - 6), " short");
}

// What a reader of the page finds: the words a tab parts stay two words, and a control character is a question mark.
TEST(PdfPrintedLines, ATabPartsTheWordsAndAControlCharacterPrintsAsAQuestionMark)
{
    const test::TempFolder dir;
    writeSimulatedPdf(dir / "tabs.pdf", {"Word",
                                         {"Name:\tAnn", "bell\x07"
                                                        "and\x7F"
                                                        "del"},
                                         {}});
    EXPECT_EQ(test::run("pdftotext -enc UTF-8 " + test::quoted(dir / "tabs.pdf") + " -"),
              "Name: Ann\nbell?and?del\n\n\f");
}

} // namespace
} // namespace mkw::sim
