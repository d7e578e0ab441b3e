/*
 * Case mapping and comparison that touch only the bytes A to Z and a to z, so UTF-8 sequences and
 * all other bytes pass unchanged. Each comparison folds both sides to lower case byte by byte, so
 * "Xml" equals "xML" but "É" never equals "é".
 */
#include "text/ascii_case.hpp"

#include <algorithm>

namespace mkw::text {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string asciiUpperCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal is false whenever the lengths differ, so "ab" never equals
    // "abc".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && equalsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

bool containsIgnoringAsciiCase(std::string_view text, std::string_view part)
{
    const auto equal = [](char x, char y) { return asciiLower(x) == asciiLower(y); };
    // An empty part is found in any text, the empty one included; otherwise std::search yields end
    // only when no window of text matches byte for byte after folding.
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(), equal) != text.end();
}

} // namespace mkw::text
