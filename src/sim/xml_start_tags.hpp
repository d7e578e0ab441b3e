#pragma once
// The start tags of an XML part, counted as its bytes arrive and before an XML parser sees them: a parser spends time
// on every pair of attributes of one tag, and on every namespace in scope for each prefixed name, so one tag with a
// hundred thousand attributes costs seconds although it takes a few hundred kilobytes. A part whose tags stay within
// kMaxAttributesPerTag attributes, and which declares at most kMaxNamespaceDeclarations namespaces in all, parses in
// time linear in its size; real parts stay far below both.
//
// The part is read as UTF-8 or as UTF-16 of either byte order, as its first bytes tell, the way an XML parser told to
// ignore the encoding a declaration names reads it; a part in any other encoding is refused, as is a document type
// declaration, which the parts of a document package must not carry.

#include <cstddef>
#include <string>
#include <string_view>

namespace mkw::sim {

class XmlStartTags {
public:
    static constexpr std::size_t kMaxAttributesPerTag = 256;
    static constexpr std::size_t kMaxNamespaceDeclarations = 256;

    // Counts the next bytes; false once the part is refused (and for every call after).
    bool feed(std::string_view bytes);

private:
    enum class Encoding { unknown, bytes, utf16le, utf16be };
    enum class State {
        text,        // character data
        markup,      // after "<": what follows tells the kind of markup
        declaration, // after "<!": a comment or a CDATA section; anything else is refused
        skip,        // inside a comment, a CDATA section, a processing instruction or an end tag, until `terminator_`
        name,        // an element's or an attribute's name
        startTag,    // inside a start tag, between its attributes
        value,       // an attribute's value, until `quote_`
    };

    bool detectEncoding();
    bool take(char c);
    bool endName();

    Encoding encoding_ = Encoding::unknown;
    std::string head_;     // the first bytes, until they tell the encoding
    int pendingByte_ = -1; // the first byte of a UTF-16 code unit
    State state_ = State::text;
    char quote_ = '\0';
    std::string_view terminator_;
    std::string recent_;        // the last characters read, to find the terminator
    std::string opening_;       // the characters after "<!" while the declaration's kind is not known
    std::string attributeName_; // the start of an attribute's name: enough to tell a namespace declaration
    std::size_t attributes_ = 0;
    std::size_t declarations_ = 0;
    bool refused_ = false;
};

} // namespace mkw::sim
