/*
 * Checks two file-name helpers. changeFileExtToPdf replaces the extension after the last path
 * delimiter, or appends .pdf when there is none. replaceInvalidFileNameChars swaps each character
 * a file name may not hold for the given one.
 */
#include "addin/pdf/file_name.hpp"

#include <gtest/gtest.h>

namespace {

using namespace mkw::addin;

TEST(PdfFileName, TheExtensionAfterTheLastDelimiterIsReplaced)
{
    // A trailing dot counts as an empty extension, and a name starting with a dot is all
    // extension, so ".hidden" becomes ".pdf".
    const std::pair<const char*, const char*> cases[] = {
        {"/docs/Report.docx", "/docs/Report.pdf"},
        {"Report.2024.final.xlsx", "Report.2024.final.pdf"},
        {"/my.docs/Deck", "/my.docs/Deck.pdf"}, // a dot in a folder name is no extension
        {"Deck", "Deck.pdf"},
        {"Report.", "Report.pdf"},
        {".hidden", ".pdf"},
        {"/docs/Report.pdf", "/docs/Report.pdf"},
    };
    for (const auto& [name, pdf] : cases)
        EXPECT_EQ(changeFileExtToPdf(name), pdf) << name;
}

TEST(PdfFileName, CharactersAFileNameMayNotHoldAreReplaced)
{
    EXPECT_EQ(replaceInvalidFileNameChars("Re: Q3/Q4 results?", '_'), "Re_ Q3_Q4 results_");
    EXPECT_EQ(replaceInvalidFileNameChars("a\"b*c/d:e<f>g?h\\i|j", '-'), "a-b-c-d-e-f-g-h-i-j");
    // Tab, NUL and 0x1f fall below 0x20 and are replaced, while 0x7f is kept.
    EXPECT_EQ(replaceInvalidFileNameChars(std::string("tab\tnul") + '\0' + "\x1f end\x7f", '_'), "tab_nul__ end\x7f");
    // Non-ASCII letters and the remaining punctuation pass through unchanged.
    EXPECT_EQ(replaceInvalidFileNameChars("Grüße & [Ünïcode] 'ok' .,;#%", '_'), "Grüße & [Ünïcode] 'ok' .,;#%");
}

} // namespace
