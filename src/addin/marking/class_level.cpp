/*
 * Maps a marking's class code to the integer level configured for it, giving -1 on every failure.
 * getClassLevel reads the JSON, classLevelOfCode finds the classification, and parseDecimalInt
 * converts its level text.
 */
#include "addin/marking/class_level.hpp"

#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

#include <charconv>

namespace mkw::addin {

std::optional<int> parseDecimalInt(std::string_view text)
{
    // std::from_chars rejects a leading '+', so it is stripped here. The digit check keeps "+-5"
    // from parsing as -5: "+12" gives 12, while "+" or "+-1" give nothing.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "12a", and values outside int's range, both fail.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int classLevelOfCode(const TRelForm& form, std::string_view xClass)
{
    for (const auto& c : form.classifications()) {
        // The first matching code decides: if its level cannot be parsed, the result is -1 and
        // later entries are not tried.
        if (equalsIgnoreCase(c.xHeaderClassStr, xClass)) return parseDecimalInt(c.classLevel).value_or(-1);
    }
    return -1;
}

int getClassLevel(const TRelForm& form, std::string_view text)
{
    try {
        return classLevelOfCode(form, readMarkingJson(text).xClass);
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace mkw::addin
