#pragma once
// Letter case of ASCII text, for names that formats and protocols compare without regard to case: file extensions,
// member and property names, host names, schemes. Only A to Z and a to z change; every other byte, UTF-8 sequences
// included, is kept and compared exactly. The result never depends on the process's locale.

#include <string>
#include <string_view>

namespace mkw::text {

char asciiLower(char c);
char asciiUpper(char c);
std::string asciiLowerCase(std::string_view text);
std::string asciiUpperCase(std::string_view text);

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);
bool containsIgnoringAsciiCase(std::string_view text, std::string_view part);

} // namespace mkw::text
