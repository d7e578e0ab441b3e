/*
 * Serialises a Value through one recursive write_value, and the two text forms differ only in how
 * strings, member names included, are escaped. Members come out in the order the object already
 * stores, so nothing is sorted here. Each number kind has one formatter shared by both forms, and
 * digest_bytes reuses the UTF-16 walk that full escaping uses.
 */
#include "json/writer.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <cstdio>

namespace mkw::json {

namespace {

enum class Escaping { Minimal, Full };

void write_minimal_string(std::string& out, std::string_view text)
{
    // The length is given because the set holds a NUL, which would end the literal if it were read
    // as a plain C string.
    static constexpr std::string_view special("\"\\/\0", 4);
    out += '"';
    while (!text.empty()) {
        // find_first_of gives npos when no special character is left, which is clamped to the size
        // so the rest is copied whole; a"b becomes "a\"b".
        const std::size_t stop = std::min(text.find_first_of(special), text.size());
        out.append(text.substr(0, stop));
        if (stop == text.size()) break;
        switch (text[stop]) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        default: // NUL
            out += "\\u0000";
        }
        text.remove_prefix(stop + 1);
    }
    out += '"';
}

void write_full_string(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for_each_utf16_unit(text, [&](char16_t unit) {
        switch (unit) {
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        case '"':
        case '\\':
        case '/':
            out += '\\';
            out += static_cast<char>(unit);
            return;
        default:
            break;
        }
        if (unit < 32 || unit > 127) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(unit >> shift) & 0xF];
        } else {
            out += static_cast<char>(unit);
        }
    });
    out += '"';
}

void write_string(std::string& out, std::string_view text, Escaping escaping)
{
    if (escaping == Escaping::Minimal) {
        write_minimal_string(out, text);
    } else {
        write_full_string(out, text);
    }
}

void write_value(std::string& out, const Value& value, Escaping escaping)
{
    switch (value.kind()) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::Boolean:
        out += value.boolean() ? "true" : "false";
        return;
    case Kind::Integer:
        out += std::to_string(value.integer());
        return;
    case Kind::Fixed:
        out += format_fixed(value.fixed());
        return;
    case Kind::Double:
        out += format_double(value.number());
        return;
    case Kind::String:
        write_string(out, value.string(), escaping);
        return;
    case Kind::Array: {
        out += '[';
        bool first = true;
        for (const Value& item : value.items()) {
            if (!first) out += ',';
            first = false;
            write_value(out, item, escaping);
        }
        out += ']';
        return;
    }
    case Kind::Object: {
        out += '{';
        bool first = true;
        for (const Member& m : value.members()) {
            if (!first) out += ',';
            first = false;
            write_string(out, m.name, escaping);
            out += ':';
            write_value(out, m.value, escaping);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

std::string compact_text(const Value& value)
{
    std::string out;
    write_value(out, value, Escaping::Minimal);
    return out;
}

std::string saved_text(const Value& value)
{
    std::string out;
    write_value(out, value, Escaping::Full);
    return out;
}

std::string format_fixed(Fixed value)
{
    if (value.scaled == 0) return "0";
    std::string out;
    // The cast and unsigned negation give the magnitude even for the lowest 64-bit value, whose
    // negation as a signed number would overflow.
    auto magnitude = static_cast<std::uint64_t>(value.scaled);
    if (value.scaled < 0) {
        out += '-';
        magnitude = 0 - magnitude;
    }
    out += std::to_string(magnitude / 10000);
    out += '.';
    // Adding 10000 pads the fraction to four digits, and substr strips the leading 1: scaled 5
    // gives "0.0005", 25000 gives "2.5" and 20000 gives "2.".
    std::string fraction = std::to_string(10000 + magnitude % 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    out += fraction;
    return out;
}

std::string format_double(double value)
{
    // The run-time first takes 17 significant digits; their decimal exponent picks the form: exponent form when the
    // magnitude is below -1 or above 14, plain form otherwise. The digits are then rounded half up to 15, trailing
    // zeros dropped before the exponent, and the point always kept ("1000.", "1.e+015", "1.234e-002").
    char buffer[40];
    // %.16e prints one digit, a point and sixteen more, so the seventeen significant digits sit at
    // text[0] and text[2] through text[17], followed by the exponent.
    std::snprintf(buffer, sizeof buffer, "%.16e", value);
    std::string_view text = buffer;
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    std::string digits;
    digits += text[0];
    digits.append(text.substr(2, 16)); // 17 digits
    int exponent = std::stoi(std::string(text.substr(text.find('e') + 1)));
    // The form is chosen from this exponent before rounding, even when the rounding below carries
    // into a new leading digit.
    const int magnitude = exponent;

    digits.resize(16);
    // Only the sixteenth digit decides the rounding. A carry through all nines adds a leading 1
    // and raises the exponent, so 9.9999999999999988e+14 becomes 1 and fourteen zeros with
    // exponent 15.
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++exponent;
        }
    }
    digits.resize(15);
    // A zero value is held at exponent 0, so it takes the plain form and prints as "0.".
    if (value == 0) exponent = 0;

    if (magnitude < -1 || magnitude > 14) {
        // The first digit stands before the point and the rest, without trailing zeros, after it;
        // 1e15 gives "1.e+015" and 0.01234 gives "1.234e-002".
        std::string mantissa = digits.substr(1);
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        out += digits[0];
        out += '.';
        out += mantissa;
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        out += tail;
        return out;
    }
    // Plain form; here exponent >= -1, so the point sits at or after the first digit.
    const auto point = static_cast<std::size_t>(exponent + 1);
    std::string whole = point == 0 ? std::string("0") : digits.substr(0, point);
    std::string fraction = point < digits.size() ? digits.substr(point) : std::string();
    // When a magnitude of 14 rounds up to exponent 15, the point lies past all fifteen digits and
    // a zero is added, so 999999999999999.9 gives "1000000000000000.".
    if (point > digits.size()) whole.append(point - digits.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    out += whole;
    out += '.';
    out += fraction;
    return out;
}

std::string digest_bytes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A character above U+FFFF yields two '?', one for each surrogate, while é yields one.
    for_each_utf16_unit(text, [&](char16_t unit) { out += unit < 128 ? static_cast<char>(unit) : '?'; });
    return out;
}

} // namespace mkw::json
