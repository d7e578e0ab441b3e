/*
 * Warns about each text that goes into a spreadsheet's header or footer marking and holds an "&",
 * but only when excel_control adds the marking to the header or the footer. Three tables pair each
 * member of classification_formatting, of a classification entry and of a release entry with the
 * switch under which the marking shows it. The constructor reads the three switches once, and run
 * passes the formatting object and every entry of both lists through texts, which skips members
 * whose switch is off. Every finding is a warning, never an error.
 */
#include "addin/config/spreadsheet_check.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace mkw::addin {

namespace {

using json::Value;

// When a text is part of a spreadsheet's marking.
enum class Shown {
    always,
    withTranslation,  // the first translation line: requiresTranslatedLabel
    withTranslation2, // the second: requiresTranslatedLabel2
    withReleaseAs,    // the "as" texts: requiresRelAs
};

// Pairs a member name with the switch under which the marking shows it.
struct MarkingText {
    std::string_view member;
    Shown shown;
};

using enum Shown;

// The texts of classification_formatting a spreadsheet's marking is composed of: the other hosts' own texts
// (beforeClassificationEmail, ...) are not.
constexpr std::array kFormattingTexts{
    MarkingText{"beforeClassificationExcel", always},
    MarkingText{"beforeClassification", always},
    MarkingText{"afterClassification", always},
    MarkingText{"beforeAdditionalClassification", always},
    MarkingText{"afterAdditionalClassification", always},
    MarkingText{"beforeReleaseStrings", always},
    MarkingText{"betweenReleaseStrings", always},
    MarkingText{"afterReleaseStrings", always},
    MarkingText{"afterCompletedClass", always},
    MarkingText{"beforeTranslatedClassification", withTranslation},
    MarkingText{"afterTranslatedClassification", withTranslation},
    MarkingText{"beforeTranslatedReleaseStrings", withTranslation},
    MarkingText{"betweenTranslatedReleaseStrings", withTranslation},
    MarkingText{"afterTranslatedReleaseStrings", withTranslation},
    MarkingText{"afterTranslatedCompletedClass", withTranslation},
    MarkingText{"beforeTranslatedClassification2", withTranslation2},
    MarkingText{"afterTranslatedClassification2", withTranslation2},
    MarkingText{"beforeTranslatedReleaseStrings2", withTranslation2},
    MarkingText{"betweenTranslatedReleaseStrings2", withTranslation2},
    MarkingText{"afterTranslatedReleaseStrings2", withTranslation2},
    MarkingText{"afterTranslatedCompletedClass2", withTranslation2},
};

// The members of each classification entry; "trans", for example, is checked only while
// requiresTranslatedLabel is true.
constexpr std::array kClassificationTexts{
    MarkingText{"real", always},
    MarkingText{"additional", always},
    MarkingText{"trans", withTranslation},
    MarkingText{"trans2", withTranslation2},
};

// The members of each release entry; "as" counts only in release-as mode, and when it is a list
// its texts are checked one by one.
constexpr std::array kReleaseTexts{
    MarkingText{"real", always},
    MarkingText{"trans", withTranslation},
    MarkingText{"trans2", withTranslation2},
    MarkingText{"as", withReleaseAs},
};

class SpreadsheetCheck {
public:
    SpreadsheetCheck(const Value& document, ConfigProblems& problems)
        : document_(document), problems_(problems),
          translation_(document.get_boolean("classification_formatting.requiresTranslatedLabel")),
          translation2_(document.get_boolean("classification_formatting.requiresTranslatedLabel2")),
          releaseAs_(document.get_boolean("classification_formatting.requiresRelAs"))
    {
    }

    void run()
    {
        // With neither header nor footer marked, no spreadsheet shows these texts, so nothing is
        // checked.
        if (!document_.get_boolean("excel_control.addToHeader") && !document_.get_boolean("excel_control.addToFooter"))
            return;
        // The formatting texts sit directly in one object, so their path is the section's name
        // alone; a missing section is skipped.
        if (const Value* formatting = document_.get_object("classification_formatting"))
            texts(*formatting, kFormattingTexts, [] { return std::string("classification_formatting"); });
        list("classifications", kClassificationTexts);
        list("release_markings", kReleaseTexts);
    }

private:
    bool isShown(Shown shown) const
    {
        switch (shown) {
        case always:
            return true;
        case withTranslation:
            return translation_;
        case withTranslation2:
            return translation2_;
        case withReleaseAs:
            return releaseAs_;
        }
        return false;
    }

    void list(std::string_view section, std::span<const MarkingText> members)
    {
        // A missing section, or one that is not an array, yields null and nothing is checked.
        const Value* entries = document_.get_array(section);
        if (entries == nullptr) return;
        // The path lambda captures i by reference and is called only inside texts, while i still
        // holds this entry's index, giving for example "classifications[4]".
        for (std::size_t i = 0; i < entries->size(); ++i)
            texts(entries->at(i), members, [&] { return elementPath(std::string(section), i); });
    }

    // The paths are made only for the texts reported: a file of many entries is checked without a string an entry.
    template <typename Path> void texts(const Value& object, std::span<const MarkingText> members, const Path& path)
    {
        for (const MarkingText& text : members) {
            const Value* value = object.member(text.member);
            // An absent member, or one whose switch is off, is not checked even if it holds "&".
            if (value == nullptr || !isShown(text.shown)) continue;
            if (!value->is_array()) {
                // A single value is reported at the member's own path, for example
                // "classifications[4].real".
                if (holdsAmpersand(*value)) warn(memberPath(path(), text.member));
                continue;
            }
            // A list is read up to its first empty text.
            for (std::size_t i = 0; !value->string_at(i).empty(); ++i)
                if (holdsAmpersand(value->at(i))) warn(elementPath(memberPath(path(), text.member), i));
        }
    }

    static bool holdsAmpersand(const Value& value)
    {
        // A string is searched as it stands; any other value is searched in the text as_string
        // gives for it.
        return (value.is_string() ? value.string() : value.as_string()).find('&') != std::string::npos;
    }

    void warn(const std::string& at)
    {
        // Each offending text gets its own warning at its own path, and all of them share this
        // same text.
        problems_.warning(at, "\"&\" starts a code in a spreadsheet's headers and footers (\"&D\" prints the date): "
                              "the sheets show another marking than the mails and the documents");
    }

    const Value& document_;
    ConfigProblems& problems_;
    bool translation_;
    bool translation2_;
    bool releaseAs_;
};

} // namespace

// Builds a check over the document and runs it once; it only adds problems to the list.
void checkSpreadsheetMarking(const json::Value& document, ConfigProblems& problems)
{
    SpreadsheetCheck(document, problems).run();
}

} // namespace mkw::addin
