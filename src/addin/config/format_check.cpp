/*
 * Checks a parsed configuration against the section and member rules and records each finding in
 * ConfigProblems, with a message that says how the value will be read. checkFormat rejects a
 * document that is not an object; otherwise FormatCheck walks the sections. At each level it first
 * reports names that no rule knows, then checks each rule's member. It descends into arrays of
 * objects and into font objects, and hands each value to the check for its rule. The only state
 * shared across the walk is the requiresRelAs flag, read once at construction, which decides
 * whether releaseAs members are required or ignored.
 */
#include "addin/config/format_check.hpp"

#include "addin/config/colour_text.hpp"
#include "addin/config/format_rules.hpp"
#include "addin/outlook/item_props.hpp"
#include "platform/mail_header_names.hpp"
#include "text/ascii_case.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mkw::addin {

namespace {

using json::Value;

// A whole number as the member reads take it from a text: an optional sign ("+" or "-", not both) and decimal
// digits, in the 64-bit range.
std::optional<std::int64_t> wholeNumberText(std::string_view text)
{
    // The leading "+" is stripped here because from_chars accepts only "-"; "+-5" is refused
    // rather than read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The empty text, trailing characters, and values beyond 64 bits (which from_chars reports as
    // out of range) all give nothing.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A JSON integer as held, or a text holding a whole number; a double such as 2.0 is left to
// integralNumber.
std::optional<std::int64_t> wholeNumber(const Value& value)
{
    if (value.kind() == json::Kind::Integer) return value.integer();
    if (value.is_string()) return wholeNumberText(value.string());
    return std::nullopt;
}

bool isWhole(const Value& value)
{
    // True for any number without a fraction, including whole doubles far beyond 64 bits; false
    // for anything that is not a number.
    return value.is_number() && std::trunc(value.number()) == value.number();
}

// A number written with a fraction of zero or an exponent (2.0, 1e2): the integer reads take it as it is, the texts
// as "2." and "100.". None at the ends of the 64-bit range or beyond, which the integer reads clamp: an integer of the
// file too long for 64 bits is held as the nearest double, and -9223372036854775809 is held as -2^63.
std::optional<std::int64_t> integralNumber(const Value& value)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // Both 2^63 and -2^63 are excluded, so as_integer only ever sees doubles it converts exactly:
    // 1e2 gives 100.
    if (!isWhole(value) || value.number() <= -kLimit || value.number() >= kLimit) return std::nullopt;
    return value.as_integer();
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// "#RRGGBB" of the red, green and blue a marking draws for the colour: its three low bytes, red the lowest.
std::string webColour(Colour colour)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    // Each byte becomes two upper-case hex digits, red first, and the top byte is dropped:
    // 0x00A0B0C0 gives "#C0B0A0".
    for (const int shift : {0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFFu;
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xFu];
    }
    return text;
}

// Walks one document once. problems_ is borrowed from the caller, and checkFormat uses the object
// only as a temporary within that borrow.
class FormatCheck {
public:
    // The flag is read once, before any member is checked, so every releaseAs member in the
    // document is judged by the same value.
    FormatCheck(const Value& document, ConfigProblems& problems)
        : problems_(problems), releaseAs_(document.get_boolean("classification_formatting.requiresRelAs"))
    {
    }

    // Two passes: all unknown top-level names are reported first, then each rule's section in rule
    // order, so a missing section is reported even when the file holds unknown ones.
    void sections(const Value& document)
    {
        const auto rules = configSections();
        for (const auto& member : document.members()) {
            if (std::ranges::none_of(rules, [&](const SectionRule& r) { return r.name == member.name; }))
                unknown(member.name, "", rules);
        }
        for (const SectionRule& section : rules) {
            const std::string path(section.name);
            const Value* value = document.member(section.name);
            // A section of the wrong shape is reported once and not descended into; in an array,
            // each element that is not an object is reported by its index and skipped.
            if (value == nullptr) {
                problems_.error(path, "missing: the section is not loaded");
            } else if (section.shape == SectionShape::object) {
                if (!value->is_object())
                    problems_.error(path, "not an object: the section is not loaded");
                else
                    members(*value, section.members, path);
            } else if (!value->is_array()) {
                problems_.error(path, "not an array: the section is not loaded");
            } else {
                for (std::size_t i = 0; i < value->size(); ++i) {
                    const std::string elementAt = elementPath(path, i);
                    if (!value->at(i).is_object())
                        problems_.error(elementAt, "not an object");
                    else
                        members(value->at(i), section.members, elementAt);
                }
            }
        }
    }

private:
    // A "did you mean" hint is added for each rule whose name differs only in ASCII case, for
    // example "Fonts" against a rule named "fonts". The parent is empty for a section name.
    template <typename Rules> void unknown(const std::string& name, const std::string& parent, const Rules& rules)
    {
        std::string text = "unknown member, ignored";
        for (const auto& rule : rules)
            if (text::equalsIgnoringAsciiCase(rule.name, name))
                text += " (did you mean \"" + std::string(rule.name) + "\"?)";
        problems_.error(memberPath(parent, name), text);
    }

    void members(const Value& object, std::span<const MemberRule> rules, const std::string& path)
    {
        for (const auto& member : object.members()) {
            if (std::ranges::none_of(rules, [&](const MemberRule& r) { return r.name == member.name; }))
                unknown(member.name, path, rules);
        }
        for (const MemberRule& rule : rules) {
            const std::string at = memberPath(path, rule.name);
            const Value* value = object.member(rule.name);
            // Always-required members, plus the releaseAs members while requiresRelAs is true.
            const bool required =
                rule.presence == Presence::required || (rule.presence == Presence::releaseAs && releaseAs_);
            if (value == nullptr) {
                if (required) problems_.error(at, "missing");
            } else if (rule.presence == Presence::releaseAs && !releaseAs_) {
                problems_.warning(at, "ignored: classification_formatting.requiresRelAs is not true");
            } else {
                check(*value, rule.rule, at);
            }
        }
    }

    // False, after reporting, when the value is no string.
    bool text(const Value& value, const std::string& at)
    {
        if (value.is_string()) return true;
        // The message quotes the value as as_string reads it.
        problems_.error(at, "not a text: read as " + inQuotes(value.as_string()));
        return false;
    }

    void name(const Value& value, const std::string& at)
    {
        // The empty check only runs on a string, so a value that is not text is reported once, not
        // twice.
        if (text(value, at) && value.string().empty()) problems_.error(at, "empty: a name or code is needed here");
    }

    // The name of the header that carries the marking: a header the mail host sends as the add-in wrote it.
    void headerName(const Value& value, const std::string& at)
    {
        // A value that is not text has already been reported by text(). An empty name is not
        // reported by this check.
        if (!text(value, at) || value.string().empty()) return;
        const std::string& name = value.string();
        // The tests run from length and syntax to the specific header names and stop at the first
        // failure, so each name gets at most one message.
        if (name.size() > platform::outlook::kMaxHeaderNameLength)
            problems_.error(at, std::to_string(name.size()) + " characters: a mail header name has at most " +
                                    std::to_string(platform::outlook::kMaxHeaderNameLength) +
                                    ", and every send would drop the marking header");
        else if (!platform::outlook::isHeaderFieldName(name))
            problems_.error(at, "not a mail header name: a name is printable ASCII without blanks or \":\", and "
                                "every send would drop the marking header");
        else if (platform::outlook::isHeaderTheHostWrites(name))
            problems_.error(at, "a header the mail host writes itself: every send would drop the marking header");
        else if (platform::outlook::isHeaderRelaysManage(name))
            problems_.error(at, "a header mail relays remove or write themselves on the way: the marking header "
                                "would not reach the recipient as sent");
        else if (text::equalsIgnoringAsciiCase(name, kVersionHeader))
            problems_.error(at, "the header of the add-in's version: every send would write the version text in "
                                "place of the marking");
    }

    // The texts "true" and "false" read as what they say; anything else but true or false is read as something the
    // administrator may not have meant ("no" reads as true).
    void flag(const Value& value, const std::string& at)
    {
        if (value.is_boolean()) return;
        // as_boolean supplies the reading. A text that matches that reading ignoring case, such as
        // "TRUE" or "False", only draws a warning, since it is read as written; anything else is
        // an error that names the reading.
        const std::string read = value.as_boolean() ? "true" : "false";
        if (value.is_string() && text::equalsIgnoringAsciiCase(value.string(), read))
            problems_.warning(at, "a text: read as " + read + "; write true or false without quotes");
        else
            problems_.error(at, "not true or false: read as " + read);
    }

    // The level is read as text and compared as text: only the plain decimal form of the number is recognised.
    void level(const Value& value, const std::string& at)
    {
        auto number = wholeNumber(value);
        // wholeNumber takes integers and texts, and integralNumber then takes doubles. For
        // example, "007" reads as 7, but its text differs from "7", so it is reported in the last
        // branch; 2.0 becomes 2 but its text is "2.", so it is reported the same way.
        if (!number) number = integralNumber(value);
        // Neither read succeeded and the value is not a whole double either. A whole double beyond
        // 64 bits falls into the out-of-range branch instead.
        if (!number && !isWhole(value)) {
            problems_.error(at, "not a whole number");
        } else if (!number || *number < 0 || *number > std::numeric_limits<std::int32_t>::max()) {
            problems_.error(at, "out of range: a level is a whole number from 0 to 2147483647");
        } else if (const std::string plain = std::to_string(*number); value.as_string() != plain) {
            problems_.error(at, "written " + inQuotes(value.as_string()) +
                                    ": levels are recognised only in plain decimal, " + inQuotes(plain));
        }
    }

    void colour(const Value& value, const std::string& at, bool emptyIsBlack)
    {
        // Colours are parsed from as_string's text, so a JSON number is checked in its text form.
        const std::string text = value.as_string();
        // For font colours, an empty reading means black: a real empty string passes, while a
        // non-text that reads as empty is reported.
        if (text.empty() && emptyIsBlack) {
            if (!value.is_string()) problems_.error(at, "not a colour: read as black");
            return;
        }
        const auto colour = parseColourText(text);
        if (!colour)
            problems_.error(at, "unreadable colour " + inQuotes(text));
        else if (isColourNumberOutOfRange(text))
            problems_.error(at, "colour " + inQuotes(text) + " out of range: a colour number runs from 0 to 0xFFFFFF");
        else if (isColourWithoutItsOwn(text))
            problems_.error(at, "colour " + inQuotes(text) +
                                    " has no red, green and blue of its own: the marking is "
                                    "drawn in " +
                                    webColour(*colour) + " (name a colour such as clRed, or give a number)");
    }

    // A whole number the add-in holds in [min, max]; anything else is read as another number.
    void number(const Value& value, const std::string& at, std::int64_t min, std::int64_t max)
    {
        auto read = wholeNumber(value);
        if (!read) read = integralNumber(value);
        if (read && *read >= min && *read <= max) return;
        // held is the value the add-in ends up with, as_integer clamped into [min, max]: a font
        // size of 3000000000 is reported as read as 2147483647.
        const std::string held = std::to_string(std::clamp(value.as_integer(), min, max));
        // There are three cases: a whole value outside the range, a fractional number such as 2.5,
        // and a value that is not a number at all.
        if (read || isWhole(value))
            problems_.error(at, "out of range: read as " + held + " (a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max) + " is read as written)");
        else if (value.is_number())
            problems_.error(at, "not a whole number: read as " + held);
        else
            problems_.error(at, "not a number: read as 0");
    }

    void sensitivity(const Value& value, const std::string& at)
    {
        // Only integers and texts count here, without integralNumber, so a number written as 2.0
        // is reported as not whole, unlike in level and number.
        const auto number = wholeNumber(value);
        if (!number)
            problems_.error(at, "not a whole number");
        else if (*number < 0 || *number > 3)
            problems_.error(at, "not a sensitivity: 0 normal, 1 personal, 2 private or 3 confidential");
    }

    // The texts of the list up to the first empty one, which ends it.
    std::vector<std::string> textList(const Value& value, const std::string& at)
    {
        std::vector<std::string> texts;
        if (!value.is_array()) {
            problems_.error(at, "not an array");
            return texts;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Value& element = value.at(i);
            // An element that is not text is reported, then still read through as_string, so it
            // ends the list when that reading is empty.
            if (!element.is_string()) text(element, elementPath(at, i));
            std::string read = element.as_string();
            if (read.empty()) {
                // Counts the entries past the empty one: with 5 entries and the empty one at index
                // 1, 3 are ignored.
                const std::size_t after = value.size() - i - 1;
                const std::string ignored = after == 1 ? ", and the entry after it is ignored"
                                            : after > 1
                                                ? ", and the " + std::to_string(after) + " entries after it are ignored"
                                                : "";
                problems_.error(elementPath(at, i), "empty: it ends the list" + ignored);
                break;
            }
            // Only the texts before the first empty one are returned, which keeps each index equal
            // to the element's index in the file.
            texts.push_back(std::move(read));
        }
        return texts;
    }

    void fontStyles(const Value& value, const std::string& at)
    {
        static constexpr std::array<std::string_view, 4> words{"bold", "italic", "underline", "strikeout"};
        const auto styles = textList(value, at);
        for (std::size_t i = 0; i < styles.size(); ++i)
            if (std::ranges::find(words, styles[i]) == words.end())
                problems_.error(elementPath(at, i), "unknown style " + inQuotes(styles[i]) +
                                                        ", ignored (bold, italic, underline or strikeout, in lower "
                                                        "case)");
    }

    void alignment(const Value& value, const std::string& at)
    {
        if (!value.is_string()) {
            problems_.error(at, "not a text: read as left");
            return;
        }
        const std::string& text = value.string();
        // The empty text is not reported.
        if (!text.empty() && text != "left" && text != "right" && text != "center")
            problems_.error(at, "read as left: the alignments are left, right and center, in lower case");
    }

    void check(const Value& value, ValueRule rule, const std::string& at)
    {
        // text and marking share the string check. font recurses through members with fontMembers,
        // so its unknown and missing members are reported just like a section's.
        switch (rule) {
        case ValueRule::text:
        case ValueRule::marking:
            text(value, at);
            return;
        case ValueRule::name:
            return name(value, at);
        case ValueRule::headerName:
            return headerName(value, at);
        case ValueRule::flag:
            return flag(value, at);
        case ValueRule::level:
            return level(value, at);
        case ValueRule::sensitivity:
            return sensitivity(value, at);
        case ValueRule::number:
            // number accepts the whole 64-bit range, so only fractional or non-number values fail
            // it; fontSize is held to 32 bits.
            return number(value, at, std::numeric_limits<std::int64_t>::min(),
                          std::numeric_limits<std::int64_t>::max());
        case ValueRule::fontSize:
            return number(value, at, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max());
        case ValueRule::colour:
            return colour(value, at, false);
        case ValueRule::fontColour:
            return colour(value, at, true);
        case ValueRule::textList:
            textList(value, at);
            return;
        case ValueRule::fontStyles:
            return fontStyles(value, at);
        case ValueRule::alignment:
            return alignment(value, at);
        case ValueRule::font:
            if (!value.is_object())
                problems_.error(at, "not an object");
            else
                members(value, fontMembers(), at);
            return;
        }
    }

    ConfigProblems& problems_;
    bool releaseAs_;
};

} // namespace

void checkFormat(const json::Value& document, ConfigProblems& problems)
{
    // A document that is not an object gets a single error with an empty path, and nothing else is
    // checked.
    if (!document.is_object()) {
        problems.error("", "the file holds no JSON object");
        return;
    }
    FormatCheck(document, problems).sections(document);
}

} // namespace mkw::addin
