// Both parsers over arbitrary bytes: the file parser (with its decoding, and with its list of repeated member names),
// the per-byte form the configuration digest uses, and the lenient parser over the raw bytes. Whatever parses must
// write texts that read back, and settle after one rewrite (doubles lose digits beyond 15 on the first).
#include "json/parser.hpp"
#include "json/text_decoding.hpp"
#include "json/text_position.hpp"
#include "json/writer.hpp"
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace mkw::json;

void check(bool condition)
{
    if (!condition) std::abort();
}

void read_every_member(const Value& v)
{
    for (const Member& m : v.members()) {
        (void)v.get_string(m.name);
        (void)v.get_boolean(m.name);
        (void)v.get_integer(m.name);
        (void)v.get_object(m.name);
    }
    for (std::size_t i = 0; i <= v.size() && v.is_array(); ++i)
        (void)v.string_at(i);
}

void check_round_trip(const Value& v)
{
    const Value once = parse_strict(v.AsString());
    const std::string settled = once.AsString();
    check(parse_strict(settled).AsString() == settled);
    check(parse_strict(saved_text(once)).AsString() == settled);
    check(parse_strict(saved_text(once)) == parse_strict(settled));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<Value> plain;
    try {
        plain = parse_file_bytes(bytes);
        read_every_member(*plain);
        check_round_trip(*plain);
    } catch (const ParseError&) {
    }
    // Listing repeated names changes nothing about what parses, and each listed offset holds a member name.
    std::vector<DuplicateMember> duplicates;
    try {
        const Value listed = parse_file_bytes(bytes, duplicates);
        check(plain && listed == *plain);
        const std::string text = decode_text_file(bytes);
        for (const auto& d : duplicates)
            check(d.offset < text.size() && text[d.offset] == '"' && text_position(text, d.offset).line >= 1);
    } catch (const ParseError& error) {
        check(!plain);
        (void)text_position(decode_text_file(bytes), error.offset());
    }
    try {
        const Value v = parse_signed_form(bytes);
        const std::string digest = digest_text(v);
        for (const char c : digest)
            check(static_cast<unsigned char>(c) < 128);
    } catch (const ParseError&) {
    }
    try {
        const Value v = parse_lenient(bytes);
        read_every_member(v);
        (void)saved_text(v);
    } catch (const ParseError&) {
    }
    return 0;
}
