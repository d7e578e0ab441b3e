#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mkw {

// A JSON value whose object members keep the order in which they were put: the certificate and signature files fix
// their member order, which the document model (ordered by name hash) does not keep.
class OrderedJson {
public:
    enum class Kind : uint8_t { Null, Boolean, Number, String, Array, Object };

    OrderedJson() = default;
    static OrderedJson Boolean(bool value);
    static OrderedJson Integer(int64_t value);
    static OrderedJson NumberText(std::string text); // a number already in its JSON text form
    static OrderedJson String(std::string value);
    static OrderedJson Array();
    static OrderedJson Object();

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; } // the string, or the number's text
    bool boolean() const { return boolean_; }
    const std::vector<OrderedJson>& items() const { return items_; }
    const std::vector<std::pair<std::string, OrderedJson>>& members() const { return members_; }

    // Adds a member at the end; a name already present keeps its place and takes the new value, so every name is
    // written once.
    OrderedJson& Put(const std::string& name, OrderedJson value);
    OrderedJson& Append(OrderedJson value);
    const OrderedJson* Find(const std::string& name) const;

    // The human-readable layout: "{", CR LF, each member on its own line indented by one TAB per depth as
    // "name": value, members separated by a comma and CR LF, the closing brace on its own line at its parent's
    // depth; no line break after the outermost closing brace.
    std::string HumanReadable() const;
    // Compact text without whitespace, in which member names that are plain identifiers are written unquoted.
    std::string CompactUnquoted() const;

private:
    void WriteHuman(std::string& out, int depth) const;
    void WriteCompact(std::string& out) const;

    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    std::string text_;
    std::vector<OrderedJson> items_;
    std::vector<std::pair<std::string, OrderedJson>> members_;
};

// The text with every member name that stands unquoted (a plain identifier followed by a colon) put between double
// quotes, so that a strict reader takes the unquoted compact form.
std::string QuoteUnquotedNames(const std::string& text);

} // namespace mkw
