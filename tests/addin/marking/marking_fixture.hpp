/*
 * Builds the state every marking test starts from. fillClassifications and fillReleases clear a
 * TRelForm's lists and refill them in a fixed order, so tests can pick entries by index.
 * sampleFormat returns a formatting record in which every piece differs, so a composed marking
 * shows where each piece landed. MarkingSetup ties these to a temporary folder, and
 * composeEscapedMarking works on a finished MarkingSetup.
 */
#pragma once
// A small configuration for the marking tests: four classifications, four release entries, two groups.

#include "addin/marking/rel_form.hpp"
#include "support/test_files.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace mkw::addin::testing {

constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;

// Clearing first means a second call still leaves exactly these four at indexes 0 to 3, which the
// tests select by number: 2 is CONFIDENTIAL and 3 is SECRET. The eighth value is the code written
// as "x-class", and the ninth is the level that getClassLevel reports.
inline void fillClassifications(TRelForm& form)
{
    form.clearClassifications();
    form.addClassification({"UNCLASSIFIED", "Public", clGreen, true, "", "NON CLASSIFIE", "OFFEN", "U", "0", "1"});
    form.addClassification(
        {"RESTRICTED", "Limited", clRed, true, "SENSITIVE", "DIFFUSION RESTREINTE", "VS", "R", "1", "2"});
    form.addClassification({"CONFIDENTIAL", "Harmful", clNavy, true, "", "CONFIDENTIEL", "VERTRAULICH", "C", "2", "3"});
    // SECRET's level "x" is not a number, so getClassLevel gives -1 for it.
    form.addClassification({"SECRET", "Grave", clPurple, false, "", "SECRET", "GEHEIM", "S", "x", "3"});
}

// Each entry's fifth value is the code written into "x-rel". withAs decides whether every entry
// carries its four-text list or none at all.
inline void fillReleases(TRelForm& form, bool withAs)
{
    form.clearReleaseMarkings();
    // Takes the list by value and moves it into the optional, or drops it when withAs is false.
    const auto as = [&](std::vector<std::string> texts) {
        return withAs ? std::optional<std::vector<std::string>>(std::move(texts)) : std::nullopt;
    };
    form.addReleaseMarking({"AUS", "Australia", "AUSTRALIE", "AUS2", "XAUS", as({"a0", "a1", "a2", "a3"})});
    form.addReleaseMarking({"CAN", "Canada", "CANADA", "CAN2", "XCAN", as({"c0", "c1", "c2", "c3"})});
    form.addReleaseMarking({"GBR", "United Kingdom", "ROYAUME-UNI", "GBR2", "XGBR", as({"g0", "g1", "g2", "g3"})});
    form.addReleaseMarking({"USA", "United States", "ETATS-UNIS", "USA2", "XUSA", as({"u0", "u1", "u2", "u3"})});
    form.clearReleaseGroups();
    form.addReleaseGroup({"FVEY", "Five eyes", {"XAUS", "XCAN", "XGBR", "XUSA"}});
    // A group whose only code matches no release entry.
    form.addReleaseGroup({"NONE", "Nobody", {"XNZL"}});
    form.xHeaderRelStrDel = ";";
}

inline TClassificationFormat sampleFormat()
{
    TClassificationFormat f;
    f.beforeClassEmail = "Mail<br>";
    f.beforeClassWord = "Doc: ";
    f.beforeClassExcel = "Sheet: ";
    f.beforeClassPPT = "Slide: ";
    f.beforeClass = "[";
    f.afterClass = "]";
    f.beforeAddClass = " (";
    f.afterAddClass = ")";
    f.beforeRelStr = " REL TO ";
    f.betweenRelStr = ", ";
    f.afterRelStr = ".";
    f.afterComplClass = "<Br>END";
    f.beforeTransClass = "<BR>";
    f.afterTransClass = "";
    f.beforeTransRelStr = " DIFFUSION ";
    f.betweenTransRelStr = "/";
    f.afterTransRelStr = "!";
    f.afterTransComplClass = "~";
    // The break tag is spelt in a different case in each place, and the composed marking turns
    // each of them into a \r.
    f.beforeTransClass2 = "<bR>";
    f.beforeTransRelStr2 = " FREIGABE ";
    f.betweenTransRelStr2 = "+";
    f.afterTransRelStr2 = "#";
    f.afterTransComplClass2 = "$";
    f.beforeClassFont = "Arial";
    f.beforeClassFontSize = 9;
    f.beforeClassFontColor = 0x123456;
    f.classFont = "Times New Roman";
    f.classFontSize = 14;
    f.classFontStyle = {TFontStyle::fsBold};
    f.classAlignment = TAlignment::taCenter;
    f.relFont = "Courier New";
    f.relFontSize = 10;
    f.relFontColor = 0x00FF00;
    f.relFontStyle = {TFontStyle::fsItalic, TFontStyle::fsUnderline};
    f.relAlignment = TAlignment::taRightJustify;
    f.transFont = "Verdana";
    f.transFontSize = 11;
    f.transFontStyle = {TFontStyle::fsStrikeOut};
    f.transAlignment = TAlignment::taCenter;
    // Outlook by default, which the writer records as "app": "email".
    f.app = "Outlook";
    return f;
}

// A form on its own formatting record, with every list filled, and a temporary folder.
struct MarkingSetup {
    // Members are built in declaration order, so format, switches and version exist before form is
    // constructed on them. The switches are set and the lists filled only after that.
    explicit MarkingSetup(bool withAs = false) : format(sampleFormat()), form(format, switches, version)
    {
        switches.requiresTranslatedLabel = true;
        switches.requiresTranslatedLabel2 = true;
        fillClassifications(form);
        fillReleases(form, withAs);
    }
    mkw::test::TempFolder dir;
    TClassificationFormat format;
    TTranslationSwitches switches;
    TVersionControl version;
    TRelForm form;
};

// A composed marking whose text needs escaping in RTF: braces, a backslash, characters beyond ASCII and one beyond
// the 16-bit range, a tab, and the second translation in grey.
inline void composeEscapedMarking(MarkingSetup& s)
{
    s.format.beforeClassEmail = "Mail\t<br>";
    s.format.trans2FontColor = 0x00808080;
    // Appended after the four fixture classifications, so it lands at index 4, the index selected
    // next.
    s.form.addClassification({"R{E}S\\ \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "", 0x0000FF, true, "EXTRA", "TRANS",
                              "TRANS2", "X", "1", "1"});
    s.form.selectClassification(4);
    // AUS and USA, the first and last release entries.
    s.form.setRelChecked(0, true);
    s.form.setRelChecked(3, true);
    s.form.buildMarking();
}

} // namespace mkw::addin::testing
