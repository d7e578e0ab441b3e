#pragma once
// PDF objects read from a file's bytes by this layer itself, before the PDF library is let near them: to learn where
// the file's cross-reference sections and objects are, and how much the library would build from them. Every token
// read is counted, since the library builds an object for nearly each one; a scan stops, and answers nothing, at a
// token beyond its allowance, at nesting deeper than kMaxNesting, and at whatever is no sound object. It never reads
// outside the bytes it is given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::pdf {

inline constexpr std::size_t kMaxNesting = 100;

struct PdfEntry;

struct PdfValue {
    enum class Kind { null, boolean, integer, real, name, string, array, dictionary, reference };

    Kind kind = Kind::null;
    std::int64_t number = 0;       // an integer, a Boolean (0 or 1), a reference's object number
    std::int64_t generation = 0;   // a reference's generation
    std::string text;              // a name (its #xx escapes read) or a string (as written, delimiters off)
    std::vector<PdfValue> items;   // an array's items
    std::vector<PdfEntry> entries; // a dictionary's entries, as written

    // The value of the first entry named `key` (without its slash), or none.
    const PdfValue* find(std::string_view key) const;
    // The entry's integer, or none when it is absent or no integer.
    std::optional<std::int64_t> integer(std::string_view key) const;
};

struct PdfEntry {
    std::string key; // without its slash, its #xx escapes read
    PdfValue value;
};

// Reads tokens and values from a position in the bytes.
class ObjectScanner {
public:
    ObjectScanner(std::string_view bytes, std::size_t at, std::uint64_t maxTokens);

    // The next value (a reference counts as one); none, and the scanner spent, when there is no sound one.
    std::optional<PdfValue> value();
    // The next token is the keyword `word`: reads it. Otherwise reads nothing.
    bool keyword(std::string_view word);
    // The next token is a non-negative integer: reads it. Otherwise reads nothing.
    std::optional<std::uint64_t> count();
    // "N G obj" with N `number` (any number when negative): reads it.
    bool objectHeader(std::int64_t number);
    // Skips white space and comments; false at the end of the bytes.
    bool skipWhite();

    std::size_t position() const { return at_; }
    std::uint64_t tokens() const { return tokens_; }
    // A token beyond the allowance was asked for.
    bool overAllowance() const { return overAllowance_; }

private:
    enum class Token { none, integer, real, name, string, arrayOpen, arrayClose, dictOpen, dictClose, keyword };
    struct Lexeme {
        Token token = Token::none;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::int64_t integer = 0;
    };

    Lexeme lex();
    bool literalString(std::size_t& end) const;
    std::optional<PdfValue> valueFrom(const Lexeme& first, std::size_t depth);
    bool collect(PdfValue& container, Token close, std::size_t depth);

    std::string_view bytes_;
    std::size_t at_;
    std::uint64_t tokens_ = 0;
    std::uint64_t maxTokens_;
    bool overAllowance_ = false;
};

} // namespace mkw::pdf
