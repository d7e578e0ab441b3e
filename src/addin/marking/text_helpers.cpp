/*
 * Compares UTF-8 codes and labels without regard to letter case through ICU's full case folding,
 * and turns "<BR>" tags into carriage returns. equalsIgnoreCase folds both texts and compares the
 * results. foldCase first widens the text to UTF-16, then asks ICU how long the folded text will
 * be, then folds into a buffer of exactly that size.
 */
#include "addin/marking/text_helpers.hpp"

#include "text/ascii_case.hpp"

#include "json/unicode.hpp"
#include <cstdint>
#include <limits>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace mkw::addin {

namespace {

std::u16string toUtf16(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    json::for_each_utf16_unit(text, [&](char16_t unit) { units.push_back(unit); });
    return units;
}

} // namespace

std::string replaceLineBreakTags(std::string_view piece)
{
    std::string out;
    out.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size();) {
        // The length test comes first, so the index reads never pass the end. "<bR>" matches,
        // while "<br/>" is copied unchanged.
        if (i + 4 <= piece.size() && piece[i] == '<' && text::asciiLower(piece[i + 1]) == 'b' &&
            text::asciiLower(piece[i + 2]) == 'r' && piece[i + 3] == '>') {
            out += '\r';
            i += 4;
        } else {
            out += piece[i++];
        }
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // ICU counts in 32 bits; codes and labels are far shorter, and a longer text equals nothing.
    constexpr std::size_t kMaxUnits = std::numeric_limits<std::int32_t>::max();
    if (a.size() > kMaxUnits || b.size() > kMaxUnits) return false;
    return foldCase(a) == foldCase(b);
}

std::u16string foldCase(std::string_view text)
{
    const std::u16string units = toUtf16(text);
    // ICU takes int32_t lengths, so a longer text cannot be passed and is returned unfolded.
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return units;
    const auto length = static_cast<std::int32_t>(units.size());
    // Full folding may lengthen a text ("ß" becomes "ss"): the first call says how long.
    UErrorCode status = U_ZERO_ERROR;
    // With a null buffer, ICU reports an overflow but gives the needed length. status is reset
    // before the real call because ICU does nothing when status already holds an error.
    const std::int32_t needed = u_strFoldCase(nullptr, 0, units.data(), length, U_FOLD_CASE_DEFAULT, &status);
    std::u16string folded(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFoldCase(folded.data(), needed, units.data(), length, U_FOLD_CASE_DEFAULT, &status);
    // If folding fails, the unfolded units are returned, and comparison falls back to exact UTF-16
    // equality.
    return U_SUCCESS(status) ? folded : units;
}

} // namespace mkw::addin
