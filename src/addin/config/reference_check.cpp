#include "addin/config/reference_check.hpp"

#include "addin/marking/marking_selection.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "text/ascii_case.hpp"

#include "json/errors.hpp"
#include "json/parser.hpp"
#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace mkw::addin {

namespace {

using json::Value;

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// The elements of a list section, or none when it is missing or no array.
std::span<const Value> listOf(const Value& document, std::string_view section)
{
    const Value* list = document.get_array(section);
    return list == nullptr ? std::span<const Value>{} : list->items();
}

// The values of one member in every element, as the loader reads them.
std::vector<std::string> memberTexts(std::span<const Value> elements, std::string_view member)
{
    std::vector<std::string> texts;
    for (const Value& element : elements)
        texts.push_back(element.get_string(member));
    return texts;
}

// Reports each non-empty text that an earlier element already has. keyOf decides what counts as the same: one pass,
// with the first element of each key in a hash map, so that a list of any length is checked in linear time.
template <typename KeyOf>
void duplicates(const std::vector<std::string>& texts, const std::string& section, std::string_view member,
                const std::string& why, KeyOf keyOf, ConfigProblems& problems)
{
    std::unordered_map<std::invoke_result_t<KeyOf, const std::string&>, std::size_t> first;
    first.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        const auto [earlier, added] = first.try_emplace(keyOf(texts[i]), i);
        if (added) continue;
        problems.error(memberPath(elementPath(section, i), member),
                       inQuotes(texts[i]) + " is also " + elementPath(section, earlier->second) + "'s: " + why);
    }
}

std::string exactly(const std::string& text)
{
    return text;
}

std::unordered_set<std::u16string> foldedSet(const std::vector<std::string>& texts)
{
    std::unordered_set<std::u16string> set;
    set.reserve(texts.size());
    for (const auto& text : texts)
        set.insert(foldCase(text));
    return set;
}

// Decimal digits without a leading zero: the only form in which the add-in recognises a level.
bool isPlainWholeNumber(const std::string& text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }) &&
           (text.size() == 1 || text.front() != '0');
}

class ReferenceCheck {
public:
    ReferenceCheck(const Value& document, ConfigProblems& problems)
        : document_(document), problems_(problems), classifications_(listOf(document, "classifications")),
          releases_(listOf(document, "release_markings")), classCodes_(memberTexts(classifications_, "x-class")),
          releaseCodes_(memberTexts(releases_, "x-rel")), releaseNames_(memberTexts(releases_, "real")),
          foldedClassCodes_(foldedSet(classCodes_)), foldedReleaseCodes_(foldedSet(releaseCodes_))
    {
    }

    void run()
    {
        classificationsDefinedOnce();
        classificationLevels();
        releaseMarkingsDefinedOnce();
        releaseAsTexts();
        releaseGroups();
        markings();
        bannedFileTypes();
    }

private:
    void classificationsDefinedOnce()
    {
        if (document_.get_array("classifications") != nullptr && classifications_.empty())
            problems_.error("classifications", "empty: there is no classification to choose");
        duplicates(memberTexts(classifications_, "real"), "classifications", "real",
                   "the dialog and the text markings tell classifications by their names", foldCase, problems_);
        duplicates(classCodes_, "classifications", "x-class", "a marking with this code always reads as the first",
                   foldCase, problems_);
    }

    // The add-in tells classifications apart by their levels: the reply check, the subject's name and the sensitivity
    // of a sent mail all go by the level. With setSensitivityLevel, a sent mail takes the sensitivity at the position
    // its level gives, so each level must be its classification's position.
    void classificationLevels()
    {
        const auto levels = memberTexts(classifications_, "class-level");
        duplicates(levels, "classifications", "class-level",
                   "classifications of one level are one to the add-in: a reply may change either into the other, "
                   "and a mail of either is sent with the subject and sensitivity of the first",
                   exactly, problems_);
        if (!document_.get_boolean("outlook_control.setSensitivityLevel")) return;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string position = std::to_string(i);
            // A level that is no plain whole number is reported by the format check.
            if (levels[i] == position || !isPlainWholeNumber(levels[i])) continue;
            problems_.error(memberPath(elementPath("classifications", i), "class-level"),
                            "level " + levels[i] + " is not the classification's position, " + position +
                                ": with outlook_control.setSensitivityLevel a sent mail takes the sensitivity of the "
                                "classification at the position of its level");
        }
    }

    void releaseMarkingsDefinedOnce()
    {
        duplicates(releaseNames_, "release_markings", "real", "a release group naming it checks only the first",
                   exactly, problems_);
        duplicates(releaseCodes_, "release_markings", "x-rel", "a marking with this code checks only the first",
                   foldCase, problems_);
    }

    // In release-as mode every entry needs one "as" text for each classification; a marking of a classification
    // without its text cannot be composed with that entry.
    void releaseAsTexts()
    {
        if (!document_.get_boolean("classification_formatting.requiresRelAs")) return;
        for (std::size_t i = 0; i < releases_.size(); ++i) {
            const Value* as = releases_[i].get_array("as");
            if (as == nullptr) continue; // reported by the format check
            std::size_t texts = 0;
            while (!as->string_at(texts).empty())
                ++texts;
            if (texts >= classifications_.size()) continue;
            problems_.error(memberPath(elementPath("release_markings", i), "as"),
                            std::to_string(texts) + (texts == 1 ? " text for " : " texts for ") +
                                std::to_string(classifications_.size()) +
                                " classifications: this entry cannot be part of a marking of " +
                                inQuotes(classifications_[texts].get_string("real")) +
                                (texts + 1 < classifications_.size() ? " or the classifications after it" : ""));
        }
    }

    void releaseGroups()
    {
        const auto groups = listOf(document_, "release_groups");
        duplicates(memberTexts(groups, "display"), "release_groups", "display", "the dialog cannot tell the two apart",
                   exactly, problems_);
        const std::unordered_set<std::string> names(releaseNames_.begin(), releaseNames_.end());
        std::unordered_map<std::u16string, std::string> nameIgnoringCase; // the first name of each folded form
        for (const auto& name : releaseNames_)
            nameIgnoringCase.try_emplace(foldCase(name), name);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const Value* entries = groups[g].get_array("group");
            if (entries == nullptr) continue; // reported by the format check
            for (std::size_t j = 0; !entries->string_at(j).empty(); ++j) {
                const std::string name = entries->string_at(j);
                if (names.contains(name)) continue;
                std::string text = "names no release marking: " + inQuotes(name) + " is no entry's \"real\"";
                if (const auto near = nameIgnoringCase.find(foldCase(name)); near != nameIgnoringCase.end())
                    text += " (names are compared exactly: " + inQuotes(near->second) + "?)";
                problems_.error(elementPath(memberPath(elementPath("release_groups", g), "group"), j), text);
            }
        }
    }

    void markings()
    {
        if (const Value* control = document_.get_object("markwarden_control")) {
            if (const Value* text = control->member("default_marking"); text && !text->as_string().empty())
                marking(text->as_string(), "markwarden_control.default_marking");
        }
        const auto entries = listOf(document_, "quickSelect");
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const std::string at = elementPath("quickSelect", k);
            if (k == static_cast<std::size_t>(ribbon::kQuickSelectSlots)) {
                problems_.error(at, "ignored, as every entry after the tenth: there are ten buttons");
                break;
            }
            if (const Value* text = entries[k].member("marking")) marking(text->as_string(), memberPath(at, "marking"));
        }
    }

    // A marking JSON text as the add-in reads it when it selects the marking in the dialog.
    void marking(const std::string& text, const std::string& at)
    {
        TMarkingJsonRead read;
        try {
            read = readMarkingJson(text);
        } catch (const json::ParseError& error) {
            problems_.error(at, "not a marking text: " + error.reason());
            return;
        }
        if (!json::parse_lenient(text).is_object()) {
            problems_.error(at, "not a marking text: a JSON object with \"x-class\" and \"x-rel\" is expected");
            return;
        }
        if (read.xClass.empty()) {
            problems_.warning(at, "no \"x-class\": the first classification is selected");
        } else if (!foldedClassCodes_.contains(foldCase(read.xClass))) {
            problems_.error(at,
                            "names the classification code " + inQuotes(read.xClass) + ", which no classification has");
        }
        for (const auto& code : read.xRel.value_or(std::vector<std::string>{}))
            if (!foldedReleaseCodes_.contains(foldCase(code)))
                problems_.error(at, "names the release code " + inQuotes(code) + ", which no release marking has");
    }

    void bannedFileTypes()
    {
        const Value* types = document_.get_array("outlook_control.banned_filetypes");
        if (types == nullptr) return;
        // The loader upper-cases the types, so that is what makes two the same.
        std::unordered_set<std::string> seen;
        seen.reserve(types->size());
        for (std::size_t i = 0; i < types->size(); ++i) {
            const std::string type = types->string_at(i);
            if (type.empty()) break;
            if (!seen.insert(text::asciiUpperCase(type)).second)
                problems_.warning(elementPath("outlook_control.banned_filetypes", i), "given twice");
        }
    }

    const Value& document_;
    ConfigProblems& problems_;
    std::span<const Value> classifications_;
    std::span<const Value> releases_;
    std::vector<std::string> classCodes_;
    std::vector<std::string> releaseCodes_;
    std::vector<std::string> releaseNames_;
    std::unordered_set<std::u16string> foldedClassCodes_;
    std::unordered_set<std::u16string> foldedReleaseCodes_;
};

} // namespace

void checkReferences(const json::Value& document, ConfigProblems& problems)
{
    ReferenceCheck(document, problems).run();
}

} // namespace mkw::addin
