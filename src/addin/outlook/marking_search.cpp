#include "addin/outlook/marking_search.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <string_view>

namespace mkw::addin {

namespace {

constexpr std::size_t kLongestWholePattern = 250;
constexpr std::size_t kHeadUnits = 125;
constexpr std::size_t kTailUnits = 126;

// The characters the host's wildcard search gives a meaning of their own.
constexpr std::string_view kWildcardOperators = "?*[]{}()<>@!\\^";

} // namespace

std::size_t countChar(std::string_view text, char ch)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ch));
}

std::string markingSearchPattern(std::string_view text)
{
    std::u16string units;
    json::for_each_utf16_unit(text, [&](char16_t unit) {
        if (unit == u'\n') return;
        if (unit < 0x80 && kWildcardOperators.find(static_cast<char>(unit)) != std::string_view::npos) unit = u'?';
        units.push_back(unit);
    });
    if (units.size() > kLongestWholePattern)
        units = units.substr(0, kHeadUnits) + u'*' + units.substr(units.size() - kTailUnits);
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
