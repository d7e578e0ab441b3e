/*
 * Builds JSON values that keep object members in insertion order and writes them in two layouts.
 * Factory functions set the kind and its payload, Put and Append grow objects and arrays, and
 * HumanReadable and CompactUnquoted run the recursive writers from depth 0. WriteHuman lays out
 * only objects and arrays itself and hands every scalar to WriteCompact, so scalar text is the
 * same in both layouts. QuoteUnquotedNames works the other way, putting quotes back around the
 * bare names that the compact layout leaves.
 */
#include "crypto/ordered_json.hpp"

#include "json/quoted_string.hpp"
#include <algorithm>

namespace mkw {

namespace {

// True for a name made of ASCII letters, digits and underscores that does not start with a digit:
// "a1_" passes, while "1a", "a-b" and the empty name fail. Only such names are written bare by
// WriteCompact.
bool IsPlainIdentifier(const std::string& name)
{
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // A digit is accepted only after the first character.
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// Starts a line at the given depth with CR LF and one TAB per level, so depth 2 appends
// "\r\n\t\t".
void NewLine(std::string& out, int depth)
{
    out += "\r\n";
    out.append(static_cast<size_t>(depth), '\t');
}

} // namespace

OrderedJson OrderedJson::Boolean(bool value)
{
    OrderedJson v;
    v.kind_ = Kind::Boolean;
    v.boolean_ = value;
    return v;
}

OrderedJson OrderedJson::Integer(int64_t value)
{
    // The integer is kept as its decimal text under the Number kind, so -5 is stored and written
    // as "-5".
    return NumberText(std::to_string(value));
}

OrderedJson OrderedJson::NumberText(std::string text)
{
    OrderedJson v;
    v.kind_ = Kind::Number;
    // The writers copy this text unchanged, so it appears in the output exactly as given.
    v.text_ = std::move(text);
    return v;
}

OrderedJson OrderedJson::String(std::string value)
{
    OrderedJson v;
    v.kind_ = Kind::String;
    v.text_ = std::move(value);
    return v;
}

OrderedJson OrderedJson::Array()
{
    OrderedJson v;
    v.kind_ = Kind::Array;
    return v;
}

OrderedJson OrderedJson::Object()
{
    OrderedJson v;
    v.kind_ = Kind::Object;
    return v;
}

// Linear search by name. The returned reference points into members_, and a later Put that adds a
// name can reallocate the vector and invalidate it.
OrderedJson& OrderedJson::Put(const std::string& name, OrderedJson value)
{
    for (auto& member : members_) {
        if (member.first == name) {
            member.second = std::move(value);
            return member.second;
        }
    }
    members_.emplace_back(name, std::move(value));
    return members_.back().second;
}

OrderedJson& OrderedJson::Append(OrderedJson value)
{
    // As with Put, a later Append can reallocate items_ and invalidate the returned reference.
    items_.push_back(std::move(value));
    return items_.back();
}

const OrderedJson* OrderedJson::Find(const std::string& name) const
{
    // Returns the first member with this name, or nullptr when there is none, as on any value
    // without members.
    for (const auto& member : members_) {
        if (member.first == name) return &member.second;
    }
    return nullptr;
}

std::string OrderedJson::HumanReadable() const
{
    std::string out;
    WriteHuman(out, 0);
    return out;
}

std::string OrderedJson::CompactUnquoted() const
{
    std::string out;
    WriteCompact(out);
    return out;
}

// An object {a:1} at depth 0 gives "{", CR LF, TAB, "\"a\": 1", CR LF, "}". An empty object or
// array gives "{}" or "[]" with no line break, because the closing NewLine runs only when there is
// content.
void OrderedJson::WriteHuman(std::string& out, int depth) const
{
    switch (kind_) {
    case Kind::Object:
        out += '{';
        for (size_t i = 0; i < members_.size(); ++i) {
            if (i > 0) out += ',';
            NewLine(out, depth + 1);
            json::append_quoted(out, members_[i].first);
            out += ": ";
            members_[i].second.WriteHuman(out, depth + 1);
        }
        if (!members_.empty()) NewLine(out, depth);
        out += '}';
        break;
    case Kind::Array:
        out += '[';
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i > 0) out += ',';
            NewLine(out, depth + 1);
            items_[i].WriteHuman(out, depth + 1);
        }
        if (!items_.empty()) NewLine(out, depth);
        out += ']';
        break;
    default:
        // Null, booleans, numbers and strings have no layout of their own.
        WriteCompact(out);
    }
}

void OrderedJson::WriteCompact(std::string& out) const
{
    switch (kind_) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Boolean:
        out += boolean_ ? "true" : "false";
        break;
    case Kind::Number:
        out += text_;
        break;
    case Kind::String:
        json::append_quoted(out, text_);
        break;
    case Kind::Array:
        out += '[';
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i > 0) out += ',';
            items_[i].WriteCompact(out);
        }
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (size_t i = 0; i < members_.size(); ++i) {
            if (i > 0) out += ',';
            // For example the member "id" with value 1 is written as {id:1}, while a name such as
            // "a b" stays quoted.
            if (IsPlainIdentifier(members_[i].first)) {
                out += members_[i].first;
            } else {
                json::append_quoted(out, members_[i].first);
            }
            out += ':';
            members_[i].second.WriteCompact(out);
        }
        out += '}';
        break;
    }
}

// Makes one pass over the text. Quoted strings are copied unchanged, and lastSignificant, the last
// non-blank character written, tells where a member name may begin.
std::string QuoteUnquotedNames(const std::string& text)
{
    auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto isPart = [&](char c) { return isStart(c) || (c >= '0' && c <= '9'); };
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string out;
    out.reserve(text.size() + 16);
    char lastSignificant = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i++;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string.
            while (i < text.size() && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            // The clamp covers an unterminated string or a trailing backslash that moved i past
            // the end; the rest of the text is then copied as it is.
            i = std::min(i + 1, text.size());
            out.append(text, start, i - start);
            // A string counts as significant, so an identifier right after it is never taken for a
            // name.
            lastSignificant = '"';
            continue;
        }
        // A name can only follow "{" or ",". In {id:1,ok:true} both names are quoted, but true is
        // not, because the last significant character before it is ":".
        if (isStart(c) && (lastSignificant == '{' || lastSignificant == ',')) {
            size_t end = i;
            while (end < text.size() && isPart(text[end]))
                ++end;
            size_t after = end;
            while (after < text.size() && isBlank(text[after]))
                ++after;
            // Quoting needs an identifier followed by optional blanks and then a colon. Otherwise
            // only c is copied, and c then becomes lastSignificant, so the rest of the word is not
            // tested again.
            if (after < text.size() && text[after] == ':') {
                out += '"';
                out.append(text, i, end - i);
                out += '"';
                // A marker that is neither "{" nor ",", so nothing more is quoted until the next
                // separator.
                lastSignificant = 'a';
                i = end;
                continue;
            }
        }
        out += c;
        if (!isBlank(c)) lastSignificant = c;
        ++i;
    }
    return out;
}

} // namespace mkw
