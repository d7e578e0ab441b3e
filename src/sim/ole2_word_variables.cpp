#include "sim/ole2_word_variables.hpp"

#include "sim/ole2_bytes.hpp"

#include <vector>

namespace mkw::sim {

namespace {

constexpr std::uint16_t kWordIdent = 0xA5EC;
constexpr std::uint16_t kFirstWord97Fib = 0x00C1;
constexpr std::uint16_t kEncryptedFlag = 0x0100;   // fEncrypted
constexpr std::uint16_t kTableStreamFlag = 0x0200; // fWhichTblStm
constexpr std::uint16_t kExtendedTable = 0xFFFF;   // fExtend: the strings are UTF-16
// fcStwUser and lcbStwUser are pair 60 of the FIB's offset and length pairs (FibRgFcLcb97).
constexpr std::uint16_t kVariablesPair = 60;

// A string of the table: a count of UTF-16 code units, then the units.
std::optional<std::string> utf16String(ByteReader& reader)
{
    const auto units = reader.u16();
    const auto bytes = units ? reader.bytes(std::uint64_t{*units} * 2) : std::nullopt;
    if (!bytes) return std::nullopt;
    return utf16leText(*bytes);
}

} // namespace

std::optional<WordFileInfo> readWordFileInfo(std::string_view wordDocumentStart)
{
    ByteReader base(wordDocumentStart);
    const auto ident = base.u16();
    const auto fib = base.u16();
    base.skip(6); // unused, language, first page of the auto-text
    const auto flags = base.u16();
    if (!flags || *ident != kWordIdent) return std::nullopt;

    WordFileInfo info;
    info.beforeWord97 = *fib < kFirstWord97Fib;
    info.encrypted = (*flags & kEncryptedFlag) != 0;
    info.tableStream = (*flags & kTableStreamFlag) ? "1Table" : "0Table";
    if (info.beforeWord97 || info.encrypted) return info;

    // After the 32 bytes of the FIB's base: counted arrays of 16-bit and 32-bit values, then the offset and length
    // pairs, each array sized by the count before it.
    ByteReader rest(wordDocumentStart, 32);
    const auto shorts = rest.u16();
    if (!shorts || !rest.skip(std::uint64_t{*shorts} * 2)) return std::nullopt;
    const auto longs = rest.u16();
    if (!longs || !rest.skip(std::uint64_t{*longs} * 4)) return std::nullopt;
    const auto pairs = rest.u16();
    if (!pairs || *pairs <= kVariablesPair || !rest.skip(std::uint64_t{kVariablesPair} * 8)) return std::nullopt;
    const auto offset = rest.u32();
    const auto length = rest.u32();
    if (!length) return std::nullopt;
    info.variablesOffset = *offset;
    info.variablesLength = *length;
    return info;
}

std::optional<NamedValues> readWordVariables(std::string_view variables)
{
    ByteReader reader(variables);
    const auto extend = reader.u16();
    const auto count = reader.u16();
    const auto extraBytes = reader.u16();
    if (!extraBytes || *extend != kExtendedTable) return std::nullopt;
    std::vector<std::string> names;
    for (std::uint16_t i = 0; i < *count; ++i) {
        auto name = utf16String(reader);
        if (!name || !reader.skip(*extraBytes)) return std::nullopt;
        names.push_back(std::move(*name));
    }
    NamedValues values;
    for (auto& name : names) {
        auto value = utf16String(reader);
        if (!value) return std::nullopt;
        values.emplace_back(std::move(name), std::move(*value));
    }
    return values;
}

} // namespace mkw::sim
