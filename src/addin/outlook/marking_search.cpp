#include "addin/outlook/marking_search.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <string_view>
#include <vector>

namespace mkw::addin {

namespace {

constexpr std::size_t kLongestWholePattern = 250;
constexpr std::size_t kHeadUnits = 125;
constexpr std::size_t kTailUnits = 126;

// The characters the host's wildcard search gives a meaning of their own; a backslash before one searches it as
// itself.
constexpr std::u16string_view kWildcardOperators = u"?*[]{}()<>@!\\^";

// One character of the text as the pattern searches it: its UTF-16 units, escaped when it is an operator.
using PatternChar = std::u16string;

std::size_t unitsOf(const std::vector<PatternChar>& chars)
{
    std::size_t units = 0;
    for (const PatternChar& c : chars)
        units += c.size();
    return units;
}

// As many characters from the front (or, with fromBack, from the back) as fit in the units.
std::u16string fitting(const std::vector<PatternChar>& chars, std::size_t units, bool fromBack)
{
    std::u16string taken;
    std::size_t used = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const PatternChar& c = chars[fromBack ? chars.size() - 1 - i : i];
        if (used + c.size() > units) break;
        used += c.size();
        taken = fromBack ? c + taken : taken + c;
    }
    return taken;
}

} // namespace

std::size_t countChar(std::string_view text, char ch)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ch));
}

std::string markingSearchPattern(std::string_view text)
{
    std::vector<PatternChar> chars;
    json::for_each_utf16_unit(text, [&](char16_t unit) {
        if (unit == u'\n') return;
        // The second half of a surrogate pair belongs to the character before it.
        if (unit >= 0xDC00 && unit <= 0xDFFF && !chars.empty() && chars.back().size() == 1 &&
            chars.back()[0] >= 0xD800 && chars.back()[0] <= 0xDBFF) {
            chars.back().push_back(unit);
            return;
        }
        PatternChar c;
        if (kWildcardOperators.find(unit) != std::u16string_view::npos) c.push_back(u'\\');
        c.push_back(unit);
        chars.push_back(std::move(c));
    });
    const std::u16string units = unitsOf(chars) <= kLongestWholePattern
                                     ? fitting(chars, kLongestWholePattern, false)
                                     : fitting(chars, kHeadUnits, false) + u'*' + fitting(chars, kTailUnits, true);
    std::string pattern;
    for (char16_t unit : units)
        json::append_utf16_unit(pattern, unit);
    return pattern;
}

bool findInSelection(platform::word::Selection& selection, std::string_view text, const std::string& replaceWith,
                     bool doReplace)
{
    namespace wd = platform::word;
    wd::FindExecuteArgs args;
    args.FindText = markingSearchPattern(text);
    args.MatchCase = true;
    args.MatchWholeWord = true;
    args.MatchWildcards = true;
    args.MatchSoundsLike = false;
    args.MatchAllWordForms = false;
    args.Forward = true;
    args.Wrap = wd::wdFindStop;
    args.Format = false;
    args.ReplaceWith = replaceWith;
    args.Replace = doReplace ? wd::wdReplaceOne : wd::wdReplaceNone;
    args.MatchKashida = false;
    args.MatchDiacritics = false;
    args.MatchAlefHamza = false;
    args.MatchControl = false;
    return selection.Find()->Execute(args);
}

} // namespace mkw::addin
