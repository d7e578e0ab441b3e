// The marking RTF file as the simulated word processor reads it when it inserts the file: every paragraph and run
// our writer puts in must come back with its text, font, size, colour, styles and alignment. And the reader
// checked against an independent writer: RTF made by LibreOffice from a small HTML page.

#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/marking_rtf.hpp"
#include "sim/rtf_reader.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

using testing::MarkingSetup;

// Turns a composed document into what readRtf must return for it. Alignment becomes 1 for centre,
// 2 for right justify and 0 for anything else. Size goes into half points, so 13 points becomes
// 26. The four font styles become flags, and font, colour and text are kept as they are.
std::vector<sim::RichParagraph> asRead(const TRichDocument& doc)
{
    std::vector<sim::RichParagraph> out;
    for (const auto& p : doc.paragraphs()) {
        sim::RichParagraph q;
        q.alignment = p.alignment == TAlignment::taCenter ? 1 : p.alignment == TAlignment::taRightJustify ? 2 : 0;
        for (const auto& r : p.runs) {
            sim::CharFormat f;
            f.font = r.format.font;
            f.halfPoints = 2 * r.format.size;
            f.color = r.format.color;
            f.bold = r.format.style.contains(TFontStyle::fsBold);
            f.italic = r.format.style.contains(TFontStyle::fsItalic);
            f.underline = r.format.style.contains(TFontStyle::fsUnderline);
            f.strike = r.format.style.contains(TFontStyle::fsStrikeOut);
            q.runs.push_back({r.text, f});
        }
        out.push_back(std::move(q));
    }
    return out;
}

// Writes the document with toRtf, reads it back with the simulated reader, and compares paragraph
// by paragraph and run by run. Formats are compared as describeFormat strings so that a mismatch
// prints readably. A failed ASSERT ends only this helper.
void expectReadBack(const TRichDocument& doc)
{
    const auto expected = asRead(doc);
    const auto actual = sim::readRtf(toRtf(doc));
    ASSERT_EQ(actual.size(), expected.size()) << toRtf(doc);
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(actual[p].alignment, expected[p].alignment) << "paragraph " << p;
        ASSERT_EQ(actual[p].runs.size(), expected[p].runs.size()) << "paragraph " << p;
        for (std::size_t r = 0; r < expected[p].runs.size(); ++r) {
            EXPECT_EQ(actual[p].runs[r].text, expected[p].runs[r].text) << p << "/" << r;
            EXPECT_EQ(sim::describeFormat(actual[p].runs[r].format), sim::describeFormat(expected[p].runs[r].format))
                << p << "/" << r;
        }
    }
}

TEST(WordRtfReadBack, EveryRunOfAComposedMarkingComesBack)
{
    MarkingSetup s;
    // composeEscapedMarking composes a marking on the setup's form, and that form's rich output is
    // then read back.
    composeEscapedMarking(s);
    expectReadBack(s.form.reOutput());
}

TEST(WordRtfReadBack, EscapesFontsAndEmptyParagraphsComeBack)
{
    TRichDocument doc;
    // The font name carries RTF's special characters (a semicolon, braces and a backslash) plus
    // non-ASCII bytes, and all of them must come back unchanged.
    doc.setFontName("Semi;colon {Font} \\ \xC3\xA9");
    doc.setSize(13);
    doc.setColor(0x00A0B0C0);
    doc.setStyle({TFontStyle::fsStrikeOut, TFontStyle::fsBold});
    // The leading CR opens the document with an empty paragraph. The text mixes a control
    // character, a tab, RTF's special characters and multibyte characters.
    doc.insert("\rcontrol \x0b tab\t; braces {} back\\slash \xEF\xBF\xBF \xF4\x8F\xBF\xBF");
    doc.setAlignment(TAlignment::taRightJustify);
    doc.setFontName("Tahoma");
    doc.setStyle({});
    // The two further CRs end the document in empty paragraphs written with the changed font and
    // style.
    doc.insert("\r\r");
    expectReadBack(doc);
    // An empty document must read back as asRead describes it.
    expectReadBack(TRichDocument());
}

TEST(WordRtfReadBack, TheReaderReadsWhatLibreOfficeWrites)
{
    // Skipped where the converter is not installed.
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "soffice is not installed";
    mkw::test::TempFolder dir;
    const auto page = dir.path() / "page.html";
    std::ofstream(page) << "<html><head><meta charset=\"utf-8\"></head><body>"
                           "<p align=\"center\"><b>Bold</b> plain <i>italic</i> <u>under</u></p>"
                           "<p align=\"right\"><font face=\"Arial\" color=\"#ff0000\">red \xC3\xA9\xE2\x82\xAC "
                           "{x} \\ y</font></p></body></html>";
    // HOME and the user installation point into the temporary folder, so the conversion runs with
    // a profile of its own. The output is discarded and only the exit status is checked.
    const std::string convert = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                                "' /usr/bin/soffice -env:UserInstallation=file://" + dir.path().string() +
                                "/profile --headless \"--infilter=HTML (StarWriter)\" --convert-to rtf --outdir '" +
                                dir.path().string() + "/out' '" + page.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(convert.c_str()), 0);
    std::ifstream in(dir.path() / "out/page.rtf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto paragraphs = sim::readRtf(bytes.str());

    // The two paragraphs with text, in order (LibreOffice may add empty ones).
    std::vector<const sim::RichParagraph*> full;
    // Only paragraphs with runs are kept, so each one in full has a first run.
    for (const auto& p : paragraphs)
        if (!p.runs.empty()) full.push_back(&p);
    ASSERT_EQ(full.size(), 2u) << bytes.str();
    const auto text = [](const sim::RichParagraph& p) {
        std::string t;
        for (const auto& r : p.runs)
            t += r.text;
        return t;
    };
    EXPECT_EQ(text(*full[0]), "Bold plain italic under");
    EXPECT_EQ(full[0]->alignment, 1);
    EXPECT_EQ(text(*full[1]), "red \xC3\xA9\xE2\x82\xAC {x} \\ y");
    EXPECT_EQ(full[1]->alignment, 2);
    // Returns the first run that holds the piece. When none does, it records a failure and returns
    // the first run so that the remaining checks still run.
    const auto runWith = [&](const sim::RichParagraph& p, const std::string& piece) -> const sim::RichRun& {
        for (const auto& r : p.runs)
            if (r.text.find(piece) != std::string::npos) return r;
        ADD_FAILURE() << "no run holds " << piece;
        return p.runs.front();
    };
    EXPECT_TRUE(runWith(*full[0], "Bold").format.bold);
    EXPECT_FALSE(runWith(*full[0], "plain").format.bold);
    EXPECT_TRUE(runWith(*full[0], "italic").format.italic);
    EXPECT_TRUE(runWith(*full[0], "under").format.underline);
    EXPECT_EQ(runWith(*full[1], "red").format.font, "Arial");
    // The HTML colour ff0000 comes back as 0x0000FF, so the reader keeps red in the lowest byte.
    EXPECT_EQ(runWith(*full[1], "red").format.color, 0x0000FFu);
}

} // namespace
} // namespace mkw::addin
