/*
 * Turns file bytes into UTF-8. A UTF-16LE mark selects decoding two bytes at a time; otherwise
 * valid UTF-8 passes through, and other bytes map one by one, with the table giving 0x80..0x9F.
 * The per-byte form skips that validity check and gives each byte a character of its own code, the
 * way the signature counts. read_file_bytes reads in chunks through RegularFile, and
 * read_limited_file adds the size limit.
 */
#include "json/text_decoding.hpp"

#include "json/errors.hpp"
#include "json/regular_file.hpp"
#include "json/unicode.hpp"
#include <array>

namespace mkw::json {

namespace {

constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

// Windows-1252 for 0x80..0x9F; the five unassigned codes map to the control character of the same code.
constexpr std::array<char16_t, 32> cp1252_high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string decode_utf16le(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        // Little-endian: the first byte is the low half, so bytes 41 00 give the unit 0x0041.
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // append_utf16_unit joins a low surrogate to a high one written just before it.
        append_utf16_unit(out, unit);
    }
    // An odd last byte has no partner and becomes a single U+FFFD.
    if (i < bytes.size()) append_code_point(out, replacement_character);
    return out;
}

std::string decode_per_byte(std::string_view bytes, bool windows_1252)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Only 0x80..0x9F are looked up; every other byte maps to the code point of its own value,
        // so 0xE9 becomes U+00E9, two bytes in UTF-8.
        if (windows_1252 && byte >= 0x80 && byte < 0xA0) {
            // byte - 0x80 runs from 0 to 31, the table's 32 entries.
            append_code_point(out, cp1252_high[byte - 0x80]);
        } else {
            append_code_point(out, byte);
        }
    }
    return out;
}

} // namespace

std::string decode_text_file(std::string_view bytes)
{
    if (bytes.starts_with(utf16le_mark)) return decode_utf16le(bytes.substr(2));
    if (bytes.starts_with(utf8_mark)) bytes.remove_prefix(utf8_mark.size());
    // The mark is dropped before validation, so a mark in front of invalid bytes leads to per-byte
    // decoding without it.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return decode_per_byte(bytes, true);
}

std::string decode_text_file_per_byte(std::string_view bytes)
{
    if (bytes.starts_with(utf16le_mark)) return decode_utf16le(bytes.substr(2));
    if (bytes.starts_with(utf8_mark)) bytes.remove_prefix(utf8_mark.size());
    // With false, every byte keeps its own code: 0x80 becomes U+0080, written as C2 80.
    return decode_per_byte(bytes, false);
}

std::string read_file_bytes(const std::filesystem::path& file, std::size_t limit, std::uintmax_t offset)
{
    const RegularFile regular(file);
    std::string bytes;
    // The loop runs while size <= limit, so it stops after the first chunk that crosses the limit
    // and the caller sees size > limit without reading the rest; with SIZE_MAX it reads to the
    // end.
    while (bytes.size() <= limit) {
        const std::string chunk = regular.readAt(offset + bytes.size(), 65536);
        // An empty chunk means the file has ended.
        if (chunk.empty()) break;
        bytes += chunk;
    }
    return bytes;
}

std::string read_limited_file(const std::filesystem::path& file, std::size_t limit)
{
    const auto tooLarge = [&] {
        return FileError("cannot read " + file.string() + ": too large: more than " + std::to_string(limit) + " bytes");
    };
    // A regular file's size tells one too large before a byte of it is read.
    std::error_code error;
    // When file_size fails, reading goes ahead and RegularFile reports the reason, such as a
    // missing file or one that is not regular.
    if (const std::uintmax_t size = std::filesystem::file_size(file, error); !error && size > limit) throw tooLarge();
    std::string bytes = read_file_bytes(file, limit);
    // The size check above is not enough on its own: the file may grow after it, or its size may
    // not be known.
    if (bytes.size() > limit) throw tooLarge();
    return bytes;
}

} // namespace mkw::json
