/*
 * Judges sheet names by Excel's rules and compares two names ignoring case. Validity needs valid
 * UTF-8, a length limit counted in UTF-16 units, no apostrophe at either end, and no refused or
 * control characters; comparison case-folds both names through GLib.
 */
#include "sim/sheet_names.hpp"

#include "text/ascii_case.hpp"

#include "json/unicode.hpp"
#include <glib.h>
#include <memory>
#include <string_view>

namespace mkw::sim::excel {

namespace {

// Counted in UTF-16 code units, so a character outside the Basic Multilingual Plane takes two: 16
// such characters make 32 and are refused.
constexpr std::size_t kMaxSheetNameLength = 31;
constexpr std::string_view kRefusedCharacters = ":\\/?*[]";

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

// GLib allocates the folded copy; the deleter frees it with g_free.
std::unique_ptr<char, GFreeDeleter> caseFolded(const std::string& name)
{
    return std::unique_ptr<char, GFreeDeleter>(g_utf8_casefold(name.data(), static_cast<gssize>(name.size())));
}

bool validUtf8(const std::string& text)
{
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

} // namespace

bool validSheetName(const std::string& name)
{
    if (name.empty() || !validUtf8(name)) return false;
    // Runs only on valid UTF-8, since the check above returns first.
    if (json::utf16_length(name) > kMaxSheetNameLength) return false;
    if (name.front() == '\'' || name.back() == '\'') return false;
    // Bytes of multibyte UTF-8 characters are all 0x80 or above, so they never match a refused
    // character or a control character.
    for (const char c : name)
        if (kRefusedCharacters.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool sameSheetName(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    // Case folding needs UTF-8; a name that is none (one a damaged file gave) is compared as it stands.
    if (!validUtf8(a) || !validUtf8(b)) return text::equalsIgnoringAsciiCase(a, b);
    // Both folded copies live until the end of this expression, long enough for the comparison.
    return std::string_view(caseFolded(a).get()) == std::string_view(caseFolded(b).get());
}

} // namespace mkw::sim::excel
