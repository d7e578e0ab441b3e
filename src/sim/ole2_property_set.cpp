/*
 * Parses a property-set stream with bounded readers. The header names up to two sections by FMTID.
 * The user-defined section's property list gives identifier and offset pairs, among which the
 * code-page property (1) and the dictionary (0) are found. Each other property the dictionary
 * names is then turned into text by valueText. Every reader stops at the section's stated size,
 * and a read that runs out fails its reader for good, so one check after a run of reads covers
 * them all. A malformed structure gives nothing, while a missing section or dictionary gives an
 * empty list.
 */
#include "sim/ole2_property_set.hpp"

#include "sim/ole2_bytes.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <map>
#include <vector>

namespace mkw::sim {

namespace {

// FMTID_UserDefinedProperties, {D5CDD505-2E9C-101B-9397-08002B2CF9AE}, as it is stored.
constexpr char kUserDefinedFmtid[] = "\x05\xD5\xCD\xD5\x9C\x2E\x1B\x10\x93\x97\x08\x00\x2B\x2C\xF9\xAE";
constexpr std::uint32_t kDictionaryId = 0;
constexpr std::uint32_t kCodePageId = 1;
constexpr std::uint32_t kFirstReservedId = 0x80000000u; // locale, behaviour: not properties of the user
constexpr unsigned kUnicodeCodePage = 1200;

// Variant types of the values given as text.
enum VariantType : std::uint16_t {
    VT_I2 = 0x02,
    VT_I4 = 0x03,
    VT_R4 = 0x04,
    VT_R8 = 0x05,
    VT_BSTR = 0x08,
    VT_BOOL = 0x0B,
    VT_I1 = 0x10,
    VT_UI1 = 0x11,
    VT_UI2 = 0x12,
    VT_UI4 = 0x13,
    VT_I8 = 0x14,
    VT_UI8 = 0x15,
    VT_INT = 0x16,
    VT_UINT = 0x17,
    VT_LPSTR = 0x1E,
    VT_LPWSTR = 0x1F,
};

// Sixty-four characters hold any 64-bit integer and the shortest round-trip form of any float or
// double that to_chars writes.
template <class Number> std::string numberText(Number number)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    return std::string(buffer, end);
}

// The count is in bytes and includes the terminator. For a size of 6 holding "abc" and three zero
// bytes, the text is cut at the first zero byte, so the result is "abc". With code page 1200 the
// bytes are UTF-16LE and the cut is at the first zero unit.
std::optional<std::string> codePageString(ByteReader& reader, unsigned codePage)
{
    const auto size = reader.u32();
    const auto bytes = size ? reader.bytes(*size) : std::nullopt;
    if (!bytes) return std::nullopt;
    if (codePage == kUnicodeCodePage) return utf16leText(beforeZeroUtf16(*bytes));
    return codePageText(beforeZero(*bytes), codePage);
}

std::optional<std::string> unicodeString(ByteReader& reader)
{
    // Here the count is in characters. It is compared with half the remaining bytes before it is
    // doubled, so a huge count fails without forming a large size. A count of 3 reads 6 bytes.
    const auto length = reader.u32();
    if (!length || *length > reader.remaining() / 2) return std::nullopt;
    const auto bytes = reader.bytes(std::uint64_t{*length} * 2);
    if (!bytes) return std::nullopt;
    return utf16leText(beforeZeroUtf16(*bytes));
}

// The value at the reader's position as text, when it is of a simple type.
std::optional<std::string> valueText(ByteReader reader, unsigned codePage)
{
    const auto type = reader.u16();
    // The type is followed by two padding bytes before the value itself.
    if (!type || !reader.skip(2)) return std::nullopt;
    const auto asText = [](auto number) -> std::optional<std::string> {
        if (!number) return std::nullopt;
        return numberText(*number);
    };
    // Signed types are stored in two's complement.
    const auto signedText = [](auto number, auto asSigned) -> std::optional<std::string> {
        if (!number) return std::nullopt;
        return numberText(static_cast<decltype(asSigned)>(*number));
    };
    switch (*type) {
    case VT_I1:
    case VT_UI1: {
        const auto byte = reader.bytes(1);
        if (!byte) return std::nullopt;
        const auto bits = static_cast<unsigned char>((*byte)[0]);
        // The same byte reads differently by type: 0xFF gives "-1" as VT_I1 and "255" as VT_UI1.
        return *type == VT_I1 ? numberText(static_cast<int>(static_cast<signed char>(bits))) : numberText(int{bits});
    }
    case VT_I2:
        // The unsigned bits are reinterpreted as the signed type, so 0xFFFE gives "-2".
        return signedText(reader.u16(), std::int16_t{});
    case VT_UI2:
        return asText(reader.u16());
    case VT_I4:
    case VT_INT:
        return signedText(reader.u32(), std::int32_t{});
    case VT_UI4:
    case VT_UINT:
        return asText(reader.u32());
    case VT_I8:
        return signedText(reader.u64(), std::int64_t{});
    case VT_UI8:
        return asText(reader.u64());
    case VT_R4: {
        const auto bits = reader.u32();
        if (!bits) return std::nullopt;
        // The bits are taken as an IEEE value, so 0x3FC00000 gives "1.5".
        return numberText(std::bit_cast<float>(*bits));
    }
    case VT_R8: {
        const auto bits = reader.u64();
        if (!bits) return std::nullopt;
        return numberText(std::bit_cast<double>(*bits));
    }
    case VT_BOOL: {
        const auto value = reader.u16();
        if (!value) return std::nullopt;
        // Any non-zero value counts as true, not only the usual 0xFFFF.
        return std::string(*value ? "true" : "false");
    }
    case VT_BSTR:
    case VT_LPSTR:
        return codePageString(reader, codePage);
    case VT_LPWSTR:
        return unicodeString(reader);
    default:
        return std::nullopt;
    }
}

// The code page is stored as VT_I2 but read as unsigned, so 65001, which is above the int16 range,
// comes out positive. A failed skip is caught through the codePage check, because the reader's
// failure sticks.
std::optional<unsigned> readCodePage(std::string_view section, std::uint32_t offset)
{
    ByteReader reader(section, offset);
    const auto type = reader.u16();
    reader.skip(2);
    const auto codePage = reader.u16();
    if (!type || *type != VT_I2 || !codePage) return std::nullopt;
    return *codePage;
}

// The dictionary: property identifier to name. Names that cannot be decoded are left out.
std::optional<std::map<std::uint32_t, std::string>> readDictionary(std::string_view section, std::uint32_t offset,
                                                                   unsigned codePage)
{
    ByteReader reader(section, offset);
    const auto count = reader.u32();
    // Each entry takes at least eight bytes (identifier and length). A count larger than the
    // remaining bytes allow is refused before any loop begins.
    if (!count || *count > reader.remaining() / 8) return std::nullopt;
    std::map<std::uint32_t, std::string> names;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto id = reader.u32();
        const auto length = reader.u32();
        // Checking only the length is enough: if it was read, the identifier before it was read
        // too.
        if (!length) return std::nullopt;
        // Unicode names count characters and are padded to four bytes; others count bytes.
        const std::uint64_t size = codePage == kUnicodeCodePage ? std::uint64_t{*length} * 2 : *length;
        const auto raw = reader.bytes(size);
        // Only Unicode names are padded to a four-byte boundary. A 10-byte name skips 2 bytes, and
        // an 8-byte name skips none.
        if (!raw || (codePage == kUnicodeCodePage && !reader.skip((4 - size % 4) % 4))) return std::nullopt;
        std::optional<std::string> name = codePage == kUnicodeCodePage
                                              ? std::optional<std::string>(utf16leText(beforeZeroUtf16(*raw)))
                                              : codePageText(beforeZero(*raw), codePage);
        // A duplicate identifier keeps its first name. A name that fails to decode is dropped, and
        // its property is then skipped as unnamed.
        if (name) names.emplace(*id, std::move(*name));
    }
    return names;
}

} // namespace

std::optional<NamedValues> readUserDefinedProperties(std::string_view stream)
{
    ByteReader header(stream);
    const auto byteOrder = header.u16();
    const auto version = header.u16();
    // A failed skip here is caught by the check on sets that follows.
    header.skip(4 + 16); // system identifier, class identifier
    const auto sets = header.u32();
    // Testing sets alone shows that byteOrder and version were read as well, because a failed read
    // would have failed every later one. The checks require byte order 0xFFFE, version 0 or 1, and
    // one or two sections.
    if (!sets || *byteOrder != 0xFFFE || *version > 1 || *sets < 1 || *sets > 2) return std::nullopt;
    std::optional<std::uint32_t> sectionOffset;
    for (std::uint32_t i = 0; i < *sets; ++i) {
        const auto fmtid = header.bytes(16);
        const auto offset = header.u32();
        if (!offset) return std::nullopt;
        // Should both entries carry the user-defined FMTID, the later offset wins.
        if (*fmtid == std::string_view(kUserDefinedFmtid, 16)) sectionOffset = *offset;
    }
    if (!sectionOffset) return NamedValues{};

    // The section: its size, then the property list of identifiers and offsets, which count from its start.
    if (*sectionOffset > stream.size()) return std::nullopt;
    std::string_view section = stream.substr(*sectionOffset);
    ByteReader list(section);
    const auto size = list.u32();
    const auto count = list.u32();
    // The stated size includes the 8-byte size and count fields, and each list entry takes 8
    // bytes. A size of 40 therefore allows at most 4 entries.
    if (!count || *size < 8 || *size > section.size() || *count > (*size - 8) / 8) return std::nullopt;
    // From here on, every reader is bounded by the section's stated size rather than the rest of
    // the stream.
    section = section.substr(0, *size);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> properties;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto id = list.u32();
        const auto offset = list.u32();
        // Checking the offset covers the identifier too, by the reader's sticky failure. Each
        // offset must point inside the section.
        if (!offset || *offset >= section.size()) return std::nullopt;
        properties.emplace_back(*id, *offset);
    }

    std::optional<unsigned> codePage;
    std::optional<std::uint32_t> dictionaryOffset;
    for (const auto& [id, offset] : properties) {
        // A listed code page that cannot be read clears codePage, and the whole stream is refused
        // below. If the code page or dictionary appears twice, the later entry wins.
        if (id == kCodePageId) codePage = readCodePage(section, offset);
        if (id == kDictionaryId) dictionaryOffset = offset;
    }
    if (!codePage) return std::nullopt;
    if (!dictionaryOffset) return NamedValues{};
    const auto names = readDictionary(section, *dictionaryOffset, *codePage);
    if (!names) return std::nullopt;

    NamedValues values;
    for (const auto& [id, offset] : properties) {
        // Identifiers 0 and 1 are structure, not values, and reserved identifiers are skipped
        // along with them. The output keeps the order of the property list.
        if (id == kDictionaryId || id == kCodePageId || id >= kFirstReservedId) continue;
        const auto name = names->find(id);
        if (name == names->end()) continue;
        if (auto text = valueText(ByteReader(section, offset), *codePage)) values.emplace_back(name->second, *text);
    }
    return values;
}

} // namespace mkw::sim
