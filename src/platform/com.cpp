/*
 * Converts a Guid to and from its braced 38-character text form: toString prints each field as
 * fixed-width upper-case hex, while parse checks the braces and dashes, reads each group through
 * hexField and splits the last two groups into the eight data4 bytes.
 */
#include "platform/com.hpp"

#include <cstdio>

namespace mkw::platform {

std::string Guid::toString() const
{
    // The braced form is 38 characters, so 40 leaves room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return text;
}

namespace {

std::optional<std::uint64_t> hexField(std::string_view text)
{
    if (text.empty() || text.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts in four bits, so the 16-digit limit keeps the value within 64 bits.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

} // namespace

std::optional<Guid> Guid::parse(std::string_view text)
{
    // {8-4-4-4-12}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') return std::nullopt;
    auto d1 = hexField(text.substr(1, 8));
    auto d2 = hexField(text.substr(10, 4));
    auto d3 = hexField(text.substr(15, 4));
    auto d4a = hexField(text.substr(20, 4));
    auto d4b = hexField(text.substr(25, 12));
    if (!d1 || !d2 || !d3 || !d4a || !d4b) return std::nullopt;
    Guid guid;
    guid.data1 = static_cast<std::uint32_t>(*d1);
    guid.data2 = static_cast<std::uint16_t>(*d2);
    guid.data3 = static_cast<std::uint16_t>(*d3);
    guid.data4[0] = static_cast<std::uint8_t>(*d4a >> 8);
    guid.data4[1] = static_cast<std::uint8_t>(*d4a);
    // The 12-digit group fills data4[2..7] from the most significant byte down: i = 0 shifts by 40
    // bits and i = 5 by 0.
    for (int i = 0; i < 6; ++i)
        guid.data4[2 + i] = static_cast<std::uint8_t>(*d4b >> (8 * (5 - i)));
    return guid;
}

} // namespace mkw::platform
