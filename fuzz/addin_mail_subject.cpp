// Mail subjects and marking texts from outside: the subject prefix is replaced, and a marking text becomes a search
// pattern that the word processor reads as wildcards.
#include "addin/outlook/marking_search.hpp"
#include "addin/outlook/subject_prefix.hpp"

#include "json/unicode.hpp"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The subject, then (after a NUL) the name of the prefix, which is one of the add-in's names.
    const std::size_t split = input.find('\0');
    const std::string subject(input.substr(0, split));
    const std::string name(split == std::string_view::npos ? "S" : input.substr(split + 1));
    const std::vector<std::string> ownNames{"", "C", name};
    const std::string marked = mkw::addin::markedSubject(subject, name, ownNames);
    if (!marked.starts_with("[" + name + "] ") || marked.size() > subject.size() + name.size() + 3) __builtin_trap();
    // A subject without a prefix of the add-in's keeps all of its text, but for one leading blank.
    bool prefixed = false;
    for (const std::string& own : ownNames)
        prefixed = prefixed || subject.find("[" + own + "] ") != std::string::npos;
    const std::string kept = subject.starts_with(' ') ? subject.substr(1) : subject;
    if (!prefixed && marked.substr(name.size() + 3) != kept) __builtin_trap();

    const std::string pattern = mkw::addin::markingSearchPattern(input);
    // Within the host's pattern length, no line feed, and every wildcard operator escaped but for the one star of a
    // shortened text.
    std::u16string units;
    mkw::json::for_each_utf16_unit(pattern, [&](char16_t unit) { units.push_back(unit); });
    if (units.size() > 252 || units.find(u'\n') != std::u16string::npos) __builtin_trap();
    constexpr std::u16string_view operators = u"?*[]{}()<>@!\\^";
    int stars = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\\') {
            if (i + 1 == units.size() || operators.find(units[++i]) == std::u16string_view::npos) __builtin_trap();
        } else if (units[i] == u'*') {
            ++stars;
        } else if (operators.find(units[i]) != std::u16string_view::npos) {
            __builtin_trap();
        }
    }
    if (stars > 1) __builtin_trap();
    return 0;
}
