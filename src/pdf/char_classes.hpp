#pragma once
// The PDF character classes, by byte: white space, delimiters, and the regular characters that make up names,
// numbers and keywords.

#include <array>
#include <string_view>

namespace mkw::pdf {

enum class CharClass : unsigned char { regular, white, delimiter };

inline constexpr std::array<CharClass, 256> kCharClasses = [] {
    std::array<CharClass, 256> classes{};
    for (unsigned char c : std::string_view("\0\t\n\f\r ", 6))
        classes[c] = CharClass::white;
    for (unsigned char c : std::string_view("()<>[]{}/%"))
        classes[c] = CharClass::delimiter;
    return classes;
}();

inline bool isWhite(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == CharClass::white;
}

inline bool isDelimiter(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == CharClass::delimiter;
}

inline bool isRegular(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == CharClass::regular;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace mkw::pdf
