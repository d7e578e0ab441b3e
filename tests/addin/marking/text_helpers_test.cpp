// Codes and labels compared ignoring case: full Unicode case folding, checked against python3's str.casefold().

#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_fixture.hpp"
#include "addin/marking/text_helpers.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw::addin {
namespace {

// One table row: what names the case in failure traces, and equal is the expected result in both
// argument orders and for the folded forms.
struct CasePair {
    const char* what;
    const char* a;
    const char* b;
    bool equal;
};

// The equal rows include folds that change length (ß to "ss", İ to i plus a combining dot). The
// unequal rows cover accents, look-alike letters from other scripts, a prefix and the empty text,
// none of which case folding may merge.
const CasePair kCasePairs[] = {
    {"ASCII", "DEU", "deu", true},
    {"Latin-1", "ÉTÉ", "été", true},
    {"Latin Extended-A", "ŐZ", "őz", true},
    {"Romanian S with comma below", "Ș", "ș", true},
    {"Latin Extended-B, caron", "Ǎ", "ǎ", true},
    {"Greek with tonos", "Ά", "ά", true},
    {"Greek final sigma", "ΟΔΟΣ", "οδος", true},
    {"Armenian", "ԱՐՄ", "արմ", true},
    {"Cyrillic", "ДЕУ", "деу", true},
    {"Cyrillic with marks", "ЁҐЇ", "ёґї", true},
    {"Georgian Mtavruli", "ᲐᲑᲒ", "აბგ", true},
    {"Georgian Asomtavruli", "Ⴀ", "ⴀ", true},
    {"Deseret, beyond the BMP", "𐐀", "𐐨", true},
    {"German sharp s, full folding", "STRASSE", "straße", true},
    {"German capital sharp s", "ẞ", "ss", true},
    {"Turkish dotted capital I, default folding", "İ", "i\u0307", true},
    {"a diaeresis is no case", "A", "Ä", false},
    {"a caron is no case", "Ǎ", "A", false},
    {"a tonos is no case", "ά", "α", false},
    {"Cyrillic E and Yo", "Е", "Ё", false},
    {"sharp s is two letters", "ß", "s", false},
    {"Turkish dotless i", "ı", "I", false},
    {"Turkish dotted capital I and plain i", "İ", "i", false},
    {"Latin A and Cyrillic A", "A", "А", false},
    {"a longer text", "DEU", "DEUX", false},
    {"the empty text", "", "A", false},
};

TEST(EqualsIgnoreCase, FoldsTheCaseOfEveryScript)
{
    // Comparing both orders catches a fold that is applied to only one side.
    for (const CasePair& pair : kCasePairs) {
        SCOPED_TRACE(pair.what);
        EXPECT_EQ(equalsIgnoreCase(pair.a, pair.b), pair.equal);
        EXPECT_EQ(equalsIgnoreCase(pair.b, pair.a), pair.equal);
        // The folded form is the key of the hash sets that find repeated codes: equal exactly when the texts are.
        EXPECT_EQ(foldCase(pair.a) == foldCase(pair.b), pair.equal);
    }
    // The empty text folds to itself, so two empty texts are equal, while "" and "A" in the table
    // are not.
    EXPECT_TRUE(equalsIgnoreCase("", ""));
    // A truncated lead byte and an invalid byte fold to the same form, so hash keys built from
    // malformed input still collide the way equalsIgnoreCase says.
    EXPECT_EQ(foldCase("A\xC3"), foldCase("a\xFF"));
}

TEST(EqualsIgnoreCase, AgreesWithPythonsCaseFolding)
{
    // The pairs are written one per line, split on a tab, so no row in kCasePairs may contain a
    // tab or a line break or the script's lines would stop lining up with the table.
    test::TempFolder dir;
    std::ostringstream lines;
    for (const CasePair& pair : kCasePairs)
        lines << pair.a << '\t' << pair.b << '\n';
    const auto pairs = dir.write("pairs.txt", lines.str());
    const auto script = dir.write("fold.py", "import sys\n"
                                             "for line in open(sys.argv[1], encoding='utf-8').read().splitlines():\n"
                                             "    a, b = line.split('\\t')\n"
                                             "    print(1 if a.casefold() == b.casefold() else 0)\n");
    // Needs python3 at that path; the script prints one "1" or "0" line per pair in table order,
    // which ours rebuilds for a single string comparison.
    const std::string peer = test::run("/usr/bin/python3 " + script.string() + " " + pairs.string());

    std::string ours;
    for (const CasePair& pair : kCasePairs)
        ours += equalsIgnoreCase(pair.a, pair.b) ? "1\n" : "0\n";
    EXPECT_EQ(ours, peer);
}

TEST(EqualsIgnoreCase, MalformedBytesCompareAsTheReplacementCharacter)
{
    EXPECT_TRUE(equalsIgnoreCase("A\xC3", "a\xFF"));
    // One replacement character is still a character, so the texts differ in length and are
    // unequal.
    EXPECT_FALSE(equalsIgnoreCase("A\xC3", "a"));
}

TEST(EqualsIgnoreCase, LooksUpCodesOfAnyScript)
{
    testing::MarkingSetup s;
    // As the expected levels show, the eighth field is the code matched against x-class and the
    // ninth is its level.
    s.form.addClassification({"ARMENIAN", "", 0, true, "", "", "", "ԳԱՂՏՆԻ", "7", "1"});
    s.form.addClassification({"ROMANIAN", "", 0, true, "", "", "", "SECRET DE SERVICIU ȘI", "8", "1"});
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class":"գաղտնի"})"), 7);
    EXPECT_EQ(getClassLevel(s.form, R"({"x-class":"secret de serviciu și"})"), 8);
}

} // namespace
} // namespace mkw::addin
