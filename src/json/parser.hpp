#pragma once
// Reading documents. The strict parser reads one JSON value and ignores any text after it; a file's reader may ask
// for the whole text to be one document instead (text_after::refused). Beyond the JSON grammar it
// accepts what the compact and saved texts themselves contain: a number whose point has no digits after it ("2.",
// "1.e+015") and control characters written raw inside strings. A number beyond the range of a double is refused, as
// no text could write it back; one below the smallest double reads as zero.
#include "json/errors.hpp"
#include "json/value.hpp"
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::json {

// Nesting of arrays and objects deeper than this is refused as a damaged document.
inline constexpr int max_nesting_depth = 512;

// Parses program text (UTF-8). Throws ParseError.
Value parse_strict(std::string_view text);

// Text whose first non-blank character is '{' or '[' is parsed strictly, and a damaged document throws ParseError.
// Any other text yields the single value it holds (a string, number, Boolean) or, when it holds none, null: in every
// case a value without members, so member reads give empty results.
Value parse_lenient(std::string_view text);

// What may follow a file's JSON value: anything, unread (the strict parser's way, which the per-user data file and
// the certificate files are read with), or nothing but blanks, so that the value is all the file holds (the
// configuration, whose signature must cover every byte that could be taken for its content). Refused text after the
// value throws ParseError "text after the JSON value" at its offset.
enum class text_after { ignored, refused };

// Parses the bytes of a file, decoded by decode_text_file. Throws ParseError.
Value parse_file_bytes(std::string_view bytes, text_after rest = text_after::ignored);

// A member name given more than once in one object; the value given last is the one kept.
struct DuplicateMember {
    std::string path;   // the member's path: names joined by '.', element indexes in brackets ("a.b[2].c")
    std::size_t offset; // of the repeated name in the decoded text
};

// parse_file_bytes that also lists every repeated member name, in the order of the text.
Value parse_file_bytes(std::string_view bytes, std::vector<DuplicateMember>& duplicates,
                       text_after rest = text_after::ignored);

// Reads and parses a file. Throws FileError when it cannot be read, ParseError when it is damaged.
Value parse_file(const std::filesystem::path& file);

// Parses the bytes of a file with one character per byte (decode_text_file_per_byte): the form in which the
// configuration signature is computed, so that digest_text of it matches any tool that counts characters that way.
Value parse_signed_form(std::string_view bytes, text_after rest = text_after::ignored);

// The bytes the configuration digest covers for a document parsed by parse_signed_form: its compact text, each
// UTF-16 code unit above 127 as '?'.
std::string digest_text(const Value& signed_form);

} // namespace mkw::json
