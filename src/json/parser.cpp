/*
 * Reads JSON text into Value trees with a recursive descent Parser that keeps one position in the
 * text and throws ParseError with that offset. Integers that fit in 64 bits become integers,
 * decimals with at most four fraction digits and no exponent become Fixed, and other numbers
 * become doubles. With a duplicates list the parser also keeps the path of the value being read
 * and records every repeated member name. The public functions differ in the text they feed it:
 * given text, file bytes through decode_text_file, or bytes through decode_text_file_per_byte.
 */
#include "json/parser.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"
#include "json/unicode.hpp"
#include "json/writer.hpp"
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace mkw::json {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

class Parser {
public:
    // With `duplicates`, every member name repeated within one object is listed there with its path.
    explicit Parser(std::string_view text, std::vector<DuplicateMember>* duplicates = nullptr)
        : text_(text), duplicates_(duplicates)
    {
    }

    // With the rest ignored, parsing stops after the first value: "1 x" gives 1; otherwise only
    // blanks may follow it.
    Value parse_document(text_after rest = text_after::ignored)
    {
        skip_blanks();
        Value document = parse_value(0);
        if (rest == text_after::ignored) return document;
        skip_blanks();
        if (!at_end()) fail("text after the JSON value");
        return document;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<DuplicateMember>* duplicates_;
    std::string path_; // of the value being parsed; kept only while duplicates are listed

    // Extends the path by one member name or element index for the lifetime of the step.
    class PathStep {
    public:
        // Does nothing without a duplicates list, so the path costs nothing then. An index is
        // appended as "[n]", a name after a dot unless the path is empty: {"a":{"b":[7]}} gives
        // "a.b[0]" for the 7.
        PathStep(Parser& parser, std::string_view segment, bool is_index) : parser_(parser)
        {
            if (parser_.duplicates_ == nullptr) return;
            restore_ = parser_.path_.size();
            if (is_index) {
                parser_.path_.append("[").append(segment).append("]");
            } else {
                if (!parser_.path_.empty()) parser_.path_ += '.';
                parser_.path_.append(segment);
            }
        }
        ~PathStep()
        {
            // Cutting back to the saved length removes just this step, so sibling members and
            // elements each start from their parent's path.
            if (parser_.duplicates_ != nullptr) parser_.path_.resize(restore_);
        }
        PathStep(const PathStep&) = delete;
        PathStep& operator=(const PathStep&) = delete;

    private:
        Parser& parser_;
        std::size_t restore_ = 0;
    };

    [[noreturn]] void fail(const char* what) const { throw ParseError(what, pos_); }

    bool at_end() const { return pos_ >= text_.size(); }
    // Past the end this gives '\0', a character none of the callers match.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    void skip_blanks()
    {
        while (!at_end() && is_blank(text_[pos_]))
            ++pos_;
    }

    void expect(char c, const char* what)
    {
        if (peek() != c || at_end()) fail(what);
        ++pos_;
    }

    // Each object or array level adds one to depth before check_depth: in "[[1]]" the outer array
    // is depth 1 and the inner one depth 2.
    Value parse_value(int depth)
    {
        if (at_end()) fail("unexpected end of text");
        switch (text_[pos_]) {
        case '{':
            return parse_object(depth + 1);
        case '[':
            return parse_array(depth + 1);
        case '"':
            return Value(parse_string());
        case 't':
            parse_word("true");
            return Value(true);
        case 'f':
            parse_word("false");
            return Value(false);
        case 'n':
            parse_word("null");
            return Value();
        default:
            // A number must start with '-' or a digit: "+1" and ".5" are unexpected characters.
            if (text_[pos_] == '-' || is_digit(text_[pos_])) return parse_number();
            fail("unexpected character");
        }
    }

    void parse_word(std::string_view word)
    {
        // Only the exact prefix is compared: "tru" fails here, while "truex" passes and its "x" is
        // left to the caller.
        if (text_.substr(pos_, word.size()) != word) fail("unknown word");
        pos_ += word.size();
    }

    void check_depth(int depth) const
    {
        if (depth > max_nesting_depth) fail("nesting too deep");
    }

    Value parse_array(int depth)
    {
        check_depth(depth);
        ++pos_; // '['
        Value::Array items;
        skip_blanks();
        if (peek() == ']' && !at_end()) {
            ++pos_;
            return Value(std::move(items));
        }
        while (true) {
            skip_blanks();
            // The index string is built only when paths are kept; items.size() before the push
            // makes indexes count from 0.
            const PathStep step(*this, duplicates_ ? std::to_string(items.size()) : std::string(), true);
            items.push_back(parse_value(depth));
            skip_blanks();
            if (peek() == ',' && !at_end()) {
                ++pos_;
                continue;
            }
            expect(']', "expected ',' or ']'");
            return Value(std::move(items));
        }
    }

    Value parse_object(int depth)
    {
        check_depth(depth);
        ++pos_; // '{'
        std::vector<Member> members;
        std::unordered_set<std::string> names; // filled only while duplicates are listed
        skip_blanks();
        if (peek() == '}' && !at_end()) {
            ++pos_;
            return Value::object();
        }
        while (true) {
            skip_blanks();
            if (peek() != '"' || at_end()) fail("expected a member name");
            // A duplicate is reported at the offset of its name's opening quote.
            const std::size_t name_offset = pos_;
            std::string name = parse_string();
            skip_blanks();
            expect(':', "expected ':'");
            skip_blanks();
            // The step is taken after the name is read, so a duplicate's recorded path ends in its
            // own name.
            const PathStep step(*this, name, false);
            // The first occurrence of a name is inserted; a later one fails the insert and is
            // recorded, while both members still go into the list.
            if (duplicates_ != nullptr && !names.insert(name).second)
                duplicates_->push_back(DuplicateMember{path_, name_offset});
            members.push_back(Member{std::move(name), 0, parse_value(depth)});
            skip_blanks();
            if (peek() == ',' && !at_end()) {
                ++pos_;
                continue;
            }
            expect('}', "expected ',' or '}'");
            return Value::from_members(std::move(members));
        }
    }

    char16_t parse_hex4()
    {
        // pos_ never passes the text's size, so the subtraction cannot wrap.
        if (text_.size() - pos_ < 4) fail("short \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (is_digit(c)) {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                // Stepping back makes the error offset point at the bad digit itself.
                --pos_;
                fail("bad hex digit in \\u escape");
            }
        }
        return static_cast<char16_t>(value);
    }

    std::string parse_string()
    {
        ++pos_; // opening quote
        std::string out;
        while (true) {
            if (at_end()) fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c != '\\') {
                // Copy the run up to the next quote or backslash as it is (control characters included).
                const std::size_t end = text_.find_first_of("\"\\", pos_);
                // With no quote or backslash left the rest of the text is copied, and the next
                // pass fails as unterminated.
                const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
                out.append(text_.substr(pos_, stop - pos_));
                pos_ = stop;
                continue;
            }
            ++pos_;
            if (at_end()) fail("unterminated string");
            switch (text_[pos_++]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                append_utf16_unit(out, parse_hex4());
                break;
            default:
                // Stepping back makes the offset point at the unknown escape character.
                --pos_;
                fail("unknown escape");
            }
        }
    }

    Value parse_number()
    {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (!is_digit(peek()) || at_end()) fail("expected a digit");
        // After a leading zero no more integer digits are read: in "0123" the number ends at "0"
        // and "123" is left to the caller.
        if (text_[pos_] == '0') {
            ++pos_;
        } else {
            while (!at_end() && is_digit(text_[pos_]))
                ++pos_;
        }
        const std::size_t int_end = pos_;
        bool has_point = false;
        std::size_t fraction_digits = 0;
        if (peek() == '.' && !at_end()) {
            has_point = true;
            ++pos_;
            while (!at_end() && is_digit(text_[pos_]))
                ++pos_, ++fraction_digits;
        }
        bool has_exponent = false;
        if (!at_end() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            has_exponent = true;
            ++pos_;
            if (!at_end() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!is_digit(peek()) || at_end()) fail("expected a digit in the exponent");
            while (!at_end() && is_digit(text_[pos_]))
                ++pos_;
        }
        const std::string_view number = text_.substr(start, pos_ - start);

        if (!has_point && !has_exponent) {
            std::int64_t value = 0;
            const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
            // An integer that does not fit in 64 bits, such as 9223372036854775808, falls through
            // to a double.
            if (ec == std::errc{} && ptr == number.data() + number.size()) return Value(value);
        } else if (has_point && !has_exponent && fraction_digits <= 4) {
            if (auto fixed = to_fixed(number, int_end - start)) return Value(*fixed);
        }
        return to_double(number, start);
    }

    // The digits without the point, padded to four fraction digits, as one 64-bit integer; none when out of range.
    static std::optional<Fixed> to_fixed(std::string_view number, std::size_t point)
    {
        std::string digits(number.substr(0, point));
        digits.append(number.substr(point + 1));
        // The caller allows at most four fraction digits, so the padding count is never negative.
        // "1.5" becomes "15000"; "-0.5" becomes "-05000", read as -5000.
        digits.append(4 - (number.size() - point - 1), '0');
        std::int64_t scaled = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), scaled);
        if (ec != std::errc{} || ptr != digits.data() + digits.size()) return std::nullopt;
        return Fixed{scaled};
    }

    Value to_double(std::string_view number, std::size_t start) const
    {
        double value = 0;
        const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // A value too small for a double has a negative magnitude and becomes zero with the text's
        // sign.
        if (ec == std::errc::result_out_of_range && decimal_magnitude(number) < 0) {
            // Too small for a double: the nearest value is zero.
            return Value(number.front() == '-' ? -0.0 : 0.0);
        }
        if (ec == std::errc::result_out_of_range) {
            // The largest double written with 15 digits, 1.79769313486232e+308, lies just above it; read such a
            // text as the largest double so that every written number reads back.
            long double wide = 0;
            const auto wide_result = std::from_chars(number.data(), number.data() + number.size(), wide);
            if (wide_result.ec == std::errc{} && std::fabs(wide) <= 1.79769313486232e308L) {
                return Value(std::copysign(std::numeric_limits<double>::max(), static_cast<double>(wide)));
            }
        }
        // Too large has no finite value to keep, and no JSON text could write it back.
        if (ec != std::errc{} || ptr != number.data() + number.size() || !std::isfinite(value)) {
            // The offset is where the number starts, not where reading stopped.
            throw ParseError("number out of range", start);
        }
        return Value(value);
    }

    // Roughly the power of ten of a number's first significant digit (negative for values below 1); it only needs
    // to tell huge from tiny when the conversion reports a value out of range.
    static long long decimal_magnitude(std::string_view number)
    {
        // "123e5" gives 7: the first digit counts 0, each later integer digit adds one, then the
        // exponent is added. "0.00012" gives -4: each zero after the point and the first digit
        // after it take one away.
        long long magnitude = 0;
        bool seen_point = false;
        bool seen_digit = false;
        std::size_t i = number.front() == '-' ? 1 : 0;
        for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
            if (number[i] == '.') {
                seen_point = true;
            } else if (!seen_digit && number[i] == '0') {
                if (seen_point) --magnitude;
            } else if (!seen_digit) {
                seen_digit = true;
                if (seen_point) --magnitude;
            } else if (!seen_point) {
                ++magnitude;
            }
        }
        if (i < number.size()) {
            // The exponent's sign sits just after the 'e'; a '+' there is skipped by the digit
            // test below.
            const bool negative = i + 1 < number.size() && number[i + 1] == '-';
            long long exponent = 0;
            for (++i; i < number.size(); ++i) {
                // Capping the accumulated exponent near a billion keeps it from overflowing on a
                // very long run of digits.
                if (is_digit(number[i]) && exponent < 1'000'000'000) exponent = exponent * 10 + (number[i] - '0');
            }
            magnitude += negative ? -exponent : exponent;
        }
        return magnitude;
    }
};

std::size_t first_non_blank(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i]))
        ++i;
    return i;
}

} // namespace

Value parse_strict(std::string_view text)
{
    // The rest is left at its default, ignored, so text after the first value does not fail here.
    return Parser(text).parse_document();
}

Value parse_lenient(std::string_view text)
{
    const std::size_t first = first_non_blank(text);
    // Text opening with '{' or '[' is parsed without a net, so a damaged object or array still
    // throws; any other text that fails, such as "abc", gives a null Value.
    if (first < text.size() && (text[first] == '{' || text[first] == '[')) return parse_strict(text);
    try {
        return parse_strict(text);
    } catch (const ParseError&) {
        return Value();
    }
}

Value parse_file_bytes(std::string_view bytes, text_after rest)
{
    // The decoded temporary lives until the end of the full expression, which covers the whole
    // parse over the Parser's view of it.
    return Parser(decode_text_file(bytes)).parse_document(rest);
}

Value parse_file_bytes(std::string_view bytes, std::vector<DuplicateMember>& duplicates, text_after rest)
{
    // The decoded text is kept in a local because the Parser holds only a view of it.
    const std::string text = decode_text_file(bytes);
    Parser parser(text, &duplicates);
    return parser.parse_document(rest);
}

Value parse_file(const std::filesystem::path& file)
{
    return parse_file_bytes(read_file_bytes(file));
}

Value parse_signed_form(std::string_view bytes, text_after rest)
{
    return Parser(decode_text_file_per_byte(bytes)).parse_document(rest);
}

std::string digest_text(const Value& signed_form)
{
    // The digest is taken over the compact text the writer makes of the value, not over the bytes
    // it was read from.
    return digest_bytes(compact_text(signed_form));
}

} // namespace mkw::json
