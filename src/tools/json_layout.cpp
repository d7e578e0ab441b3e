/*
 * Scans JSON text that has already been parsed strictly, over char or char16_t units, to find
 * where object members sit without building any value. objectLayout walks from a '{' one member at
 * a time, jumping over names with stringEnd and over values with valueEnd, and records the spans
 * needed to edit one value or append a member; topLevelObject finds the '{' to start from. Both
 * are instantiated in this file for char and char16_t only.
 */
#include "tools/json_layout.hpp"

#include "json/parser.hpp"
#include <cstdint>

namespace mkw::tools {

namespace {

template <typename Char> bool isBlank(Char c)
{
    // Only the four characters JSON allows between tokens count as blanks.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Char> std::size_t skipBlanks(std::basic_string_view<Char> text, std::size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// Just after the string whose opening quote is at `at`.
template <typename Char> std::size_t stringEnd(std::basic_string_view<Char> text, std::size_t at)
{
    for (++at; at < text.size(); ++at) {
        // A backslash skips the unit after it, so an escaped quote never ends the string.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    // A string with no closing quote runs to the end of the text.
    return text.size();
}

// Just after the value that starts at `at`: a string, an object or array with everything inside, or a word or number.
template <typename Char> std::size_t valueEnd(std::basic_string_view<Char> text, std::size_t at)
{
    if (at >= text.size()) return at;
    if (text[at] == '"') return stringEnd(text, at);
    if (text[at] == '{' || text[at] == '[') {
        // One counter serves braces and brackets alike, which the strict parse before makes
        // sufficient. In {"a":[1,"}"]} the '{' gives 1, '[' gives 2, the string is jumped over
        // whole so its '}' does not count, ']' gives 1, and the final '}' gives 0 and ends the
        // value.
        std::size_t depth = 0;
        while (at < text.size()) {
            const Char c = text[at];
            if (c == '"') {
                at = stringEnd(text, at);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (--depth == 0) return at + 1;
            }
            ++at;
        }
        return at;
    }
    // A word or number ends at the first blank, comma or closing bracket.
    while (at < text.size() && !isBlank(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']')
        ++at;
    return at;
}

// The name of the quoted token, decoded; empty when it holds anything but ASCII.
template <typename Char> std::string decodedName(std::basic_string_view<Char> token)
{
    std::string ascii;
    for (const Char c : token) {
        // Any unit of 128 or more gives an empty name, which never equals an ASCII name searched
        // for.
        if (static_cast<std::uint32_t>(c) >= 128) return {};
        ascii += static_cast<char>(c);
    }
    try {
        return json::parse_strict(ascii).string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

template <typename Char> std::optional<std::size_t> topLevelObject(std::basic_string_view<Char> text)
{
    const std::size_t at = skipBlanks(text, 0);
    if (at < text.size() && text[at] == '{') return at;
    return std::nullopt;
}

template <typename Char> ObjectLayout objectLayout(std::basic_string_view<Char> text, std::size_t open)
{
    ObjectLayout layout;
    // The blanks that lead the first member start just after the '{'.
    std::size_t lead = open + 1;
    std::size_t at = skipBlanks(text, lead);
    while (at < text.size() && text[at] == '"') {
        MemberSpan member;
        member.leadStart = lead;
        member.nameStart = at;
        member.nameEnd = stringEnd(text, at);
        member.name = decodedName(text.substr(at, member.nameEnd - at));
        at = skipBlanks(text, member.nameEnd);
        // One unit past the name's trailing blanks is taken to be the colon; the strict parse
        // guarantees it.
        at = skipBlanks(text, at + 1); // the colon
        member.valueStart = at;
        member.valueEnd = valueEnd(text, at);
        layout.members.push_back(member);
        at = skipBlanks(text, member.valueEnd);
        // Anything but a comma ends the member list; for well-formed text that unit is the
        // object's '}', kept as close.
        if (at >= text.size() || text[at] != ',') break;
        lead = at + 1;
        at = skipBlanks(text, lead);
    }
    layout.close = at;
    return layout;
}

// Explicit instantiations: the templates are defined only in this file, so other unit types would
// not link.
template std::optional<std::size_t> topLevelObject(std::basic_string_view<char>);
template std::optional<std::size_t> topLevelObject(std::basic_string_view<char16_t>);
template ObjectLayout objectLayout(std::basic_string_view<char>, std::size_t);
template ObjectLayout objectLayout(std::basic_string_view<char16_t>, std::size_t);

} // namespace mkw::tools
