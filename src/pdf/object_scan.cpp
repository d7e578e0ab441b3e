/*
 * Reads PDF tokens and values from a byte view without leaving it. lex() skips white space and
 * comments, counts each token against maxTokens_, and classifies it by its first character;
 * valueFrom() and collect() then build a PdfValue tree from lexemes, recursing into arrays and
 * dictionaries down to kMaxNesting. The cursor at_ and the count tokens_ are state that every
 * reader shares. keyword(), count() and objectHeader() save both before lexing and restore both on
 * a mismatch, so a failed look-ahead neither moves the scanner nor costs tokens. A byte that
 * starts no sound token sends at_ to the end, so every later call finds nothing.
 */
#include "pdf/object_scan.hpp"

#include "pdf/char_classes.hpp"
#include "text/hex_escapes.hpp"

#include <limits>

namespace mkw::pdf {

namespace {

// A run of regular characters read as a number: an integer (saturated, so that a huge one still reads as a number),
// a real, or none when it is no number at all.
enum class NumberKind { none, integer, real };

// An optional sign, then digits with at most one point. For "-12.5" the sign sets negative, the
// magnitude stops at 12 because digits after the point are not added, and the result is real with
// value -12. A lone "+", "." or "-." has no digits and is none. A second point or any other
// character makes the whole run none, so lex() reads it as a keyword.
NumberKind numberKind(std::string_view run, std::int64_t& value)
{
    std::size_t at = run.empty() || (run[0] != '+' && run[0] != '-') ? 0 : 1;
    const bool negative = at == 1 && run[0] == '-';
    std::uint64_t magnitude = 0;
    bool digits = false;
    bool point = false;
    for (; at < run.size(); ++at) {
        if (isDigit(run[at])) {
            digits = true;
            // The cap of 2^62 keeps a run of any length an integer and keeps the cast and negation
            // below within int64.
            if (!point) magnitude = std::min<std::uint64_t>(magnitude * 10 + (run[at] - '0'), std::uint64_t{1} << 62);
        } else if (run[at] == '.' && !point) {
            point = true;
        } else {
            return NumberKind::none;
        }
    }
    if (!digits) return NumberKind::none;
    value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return point ? NumberKind::real : NumberKind::integer;
}

} // namespace

const PdfValue* PdfValue::find(std::string_view key) const
{
    for (const PdfEntry& entry : entries)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

// A real, a reference or any other kind stored under the key gives none, as a missing key does.
std::optional<std::int64_t> PdfValue::integer(std::string_view key) const
{
    const PdfValue* value = find(key);
    if (value == nullptr || value->kind != Kind::integer) return std::nullopt;
    return value->number;
}

// A start past the end is clamped to the end, so such a scanner finds no token instead of reading
// outside the bytes.
ObjectScanner::ObjectScanner(std::string_view bytes, std::size_t at, std::uint64_t maxTokens)
    : bytes_(bytes), at_(std::min(at, bytes.size())), maxTokens_(maxTokens)
{
}

// A comment runs to the next CR or LF, which the next pass then skips as white space; a comment
// that reaches the end of the bytes gives false.
bool ObjectScanner::skipWhite()
{
    while (at_ < bytes_.size()) {
        const char c = bytes_[at_];
        if (isWhite(c)) {
            ++at_;
        } else if (c == '%') {
            while (at_ < bytes_.size() && bytes_[at_] != '\r' && bytes_[at_] != '\n')
                ++at_;
        } else {
            return true;
        }
    }
    return false;
}

// Expects the opening '(' at at_. Depth rises at each '(' and falls at each ')', and a backslash
// skips the byte after it, so an escaped parenthesis neither opens nor closes. For "(a(b)c)" depth
// goes 1, 2, 1, 0, and end lands one past the last ')'. When the bytes run out first, it returns
// false and end is left as it was.
bool ObjectScanner::literalString(std::size_t& end) const
{
    std::size_t depth = 0;
    for (std::size_t at = at_; at < bytes_.size(); ++at) {
        const char c = bytes_[at];
        if (c == '\\') {
            ++at;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            end = at + 1;
            return true;
        }
    }
    return false;
}

ObjectScanner::Lexeme ObjectScanner::lex()
{
    Lexeme lexeme;
    if (!skipWhite()) return lexeme;
    // The count rises before the token is classified. With maxTokens_ 3, the fourth call sets
    // overAllowance_ and returns Token::none, and tokens_ stays above the allowance, so every
    // later call fails the same way.
    if (++tokens_ > maxTokens_) {
        overAllowance_ = true;
        return lexeme;
    }
    lexeme.begin = at_;
    const char c = bytes_[at_];
    // A '\0' stands in for the end of the bytes, so a '<' as the last byte is tried as a hex
    // string and comes out as no token.
    const char next = at_ + 1 < bytes_.size() ? bytes_[at_ + 1] : '\0';
    std::size_t end = at_ + 1;
    Token token = Token::none;
    if (c == '[') {
        token = Token::arrayOpen;
    } else if (c == ']') {
        token = Token::arrayClose;
    } else if (c == '<' && next == '<') {
        token = Token::dictOpen;
        end = at_ + 2;
    } else if (c == '>' && next == '>') {
        token = Token::dictClose;
        end = at_ + 2;
    } else if (c == '<') {
        // Only hex digits and white space may come before the '>'; any other byte leaves the token
        // none, and the rest of the bytes go unread.
        while (end < bytes_.size() && (text::hexDigitValue(bytes_[end]) >= 0 || isWhite(bytes_[end])))
            ++end;
        if (end < bytes_.size() && bytes_[end] == '>') {
            token = Token::string;
            ++end;
        }
    } else if (c == '(') {
        if (literalString(end)) token = Token::string;
    } else if (c == '/') {
        // A slash followed by no regular character is an empty name.
        while (end < bytes_.size() && isRegular(bytes_[end]))
            ++end;
        token = Token::name;
    } else if (isRegular(c)) {
        while (end < bytes_.size() && isRegular(bytes_[end]))
            ++end;
        switch (numberKind(bytes_.substr(at_, end - at_), lexeme.integer)) {
        case NumberKind::integer:
            token = Token::integer;
            break;
        case NumberKind::real:
            token = Token::real;
            break;
        case NumberKind::none:
            token = Token::keyword;
            break;
        }
    }
    if (token == Token::none) {
        at_ = bytes_.size(); // no sound token: nothing after it is read
        return lexeme;
    }
    lexeme.token = token;
    lexeme.end = end;
    at_ = end;
    return lexeme;
}

std::optional<PdfValue> ObjectScanner::value()
{
    const Lexeme first = lex();
    return valueFrom(first, 0);
}

std::optional<PdfValue> ObjectScanner::valueFrom(const Lexeme& first, std::size_t depth)
{
    PdfValue value;
    const std::string_view text = bytes_.substr(first.begin, first.end - first.begin);
    switch (first.token) {
    case Token::integer: {
        value.kind = PdfValue::Kind::integer;
        value.number = first.integer;
        // "N G R" is one value, a reference; anything else leaves the number alone.
        const std::size_t at = at_;
        const std::uint64_t tokens = tokens_;
        const Lexeme generation = lex();
        if (generation.token == Token::integer && first.integer >= 0 && generation.integer >= 0) {
            const Lexeme r = lex();
            if (r.token == Token::keyword && bytes_.substr(r.begin, r.end - r.begin) == "R") {
                value.kind = PdfValue::Kind::reference;
                value.generation = generation.integer;
                return value;
            }
        }
        // If the look-ahead itself ran past the allowance, the scan is spent, even though the
        // number on its own was sound.
        if (overAllowance_) return std::nullopt;
        at_ = at;
        tokens_ = tokens;
        return value;
    }
    case Token::real:
        // Only the kind is kept for a real; number stays 0.
        value.kind = PdfValue::Kind::real;
        return value;
    case Token::name:
        value.kind = PdfValue::Kind::name;
        value.text = text::decodeHexEscapes(text.substr(1), '#');
        return value;
    case Token::string:
        value.kind = PdfValue::Kind::string;
        // The string is kept as written: "(ab)" gives "ab", and "<41>" gives "41", undecoded.
        value.text = std::string(text.substr(1, text.size() - 2));
        return value;
    case Token::arrayOpen:
        value.kind = PdfValue::Kind::array;
        if (!collect(value, Token::arrayClose, depth)) return std::nullopt;
        return value;
    case Token::dictOpen:
        value.kind = PdfValue::Kind::dictionary;
        if (!collect(value, Token::dictClose, depth)) return std::nullopt;
        return value;
    case Token::keyword:
        if (text == "true" || text == "false") {
            value.kind = PdfValue::Kind::boolean;
            value.number = text == "true";
            return value;
        }
        if (text == "null") return value;
        // Any other keyword, such as "obj" or a lone "R", is no value.
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Depth counts the containers already open around this one: value() starts at 0, so with
// kMaxNesting 100 the depths 0 to 99 are read and a 101st nested container refuses the whole
// value.
bool ObjectScanner::collect(PdfValue& container, Token close, std::size_t depth)
{
    if (depth >= kMaxNesting) return false;
    for (;;) {
        const Lexeme lexeme = lex();
        // The end of the bytes and the end of the allowance both lex as Token::none. That token is
        // never `close` and is no value, so an unclosed container returns false.
        if (lexeme.token == close) return true;
        if (close == Token::arrayClose) {
            auto item = valueFrom(lexeme, depth + 1);
            if (!item) return false;
            container.items.push_back(std::move(*item));
            continue;
        }
        // A dictionary needs a name where each key belongs. A value there, or a ']' inside a
        // dictionary, fails here.
        if (lexeme.token != Token::name) return false;
        std::string key = text::decodeHexEscapes(bytes_.substr(lexeme.begin + 1, lexeme.end - lexeme.begin - 1), '#');
        auto item = valueFrom(lex(), depth + 1);
        if (!item) return false;
        container.entries.push_back({std::move(key), std::move(*item)});
    }
}

// fromFile uses this to ask whether "stream" follows an object's dictionary without consuming
// anything when it does not.
bool ObjectScanner::keyword(std::string_view word)
{
    const std::size_t at = at_;
    const std::uint64_t tokens = tokens_;
    const Lexeme lexeme = lex();
    if (lexeme.token == Token::keyword && bytes_.substr(lexeme.begin, lexeme.end - lexeme.begin) == word) return true;
    at_ = at;
    tokens_ = tokens;
    return false;
}

// A negative integer, a real or any other token is put back, so a header read with count() stops
// cleanly at what it cannot use.
std::optional<std::uint64_t> ObjectScanner::count()
{
    const std::size_t at = at_;
    const std::uint64_t tokens = tokens_;
    const Lexeme lexeme = lex();
    if (lexeme.token == Token::integer && lexeme.integer >= 0) return static_cast<std::uint64_t>(lexeme.integer);
    at_ = at;
    tokens_ = tokens;
    return std::nullopt;
}

// All three tokens or nothing. "7 0 obj" with number 7 passes; "7 0 R" or "8 0 obj" puts the
// cursor and count back before the 7. The generation is read but not compared.
bool ObjectScanner::objectHeader(std::int64_t number)
{
    const std::size_t at = at_;
    const std::uint64_t tokens = tokens_;
    const auto found = count();
    if (found && (number < 0 || *found == static_cast<std::uint64_t>(number)) && count() && keyword("obj")) return true;
    at_ = at;
    tokens_ = tokens;
    return false;
}

} // namespace mkw::pdf
