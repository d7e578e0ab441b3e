#pragma once
// Parsing one XML part of a document package as its bytes arrive, for the readers of its parts: elements and their
// text reach a handler; nothing else of the part is kept. A part is outside input: no network, no DTD (a part holding
// a document type declaration is refused, as packages must not carry one), so no entity is ever declared, loaded or
// expanded; the encoding is told by the first bytes, never by the declaration; start tags are counted before the
// parser sees them (xml_start_tags.hpp); nesting is limited.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

// An element as the parser reports its start.
class XmlElement {
public:
    virtual ~XmlElement() = default;
    // Whether the element has that local name in that namespace (nullptr: no namespace).
    virtual bool is(const char* localName, const char* ns) const = 0;
    virtual bool inNamespace(const char* ns) const = 0;
    virtual std::string_view localName() const = 0;
    // The value of the attribute of that local name in that namespace (nullptr: an attribute without namespace).
    virtual std::optional<std::string> attribute(const char* localName, const char* ns) const = 0;
};

class XmlPartHandler {
public:
    virtual ~XmlPartHandler() = default;
    // An element starts at `depth` (1 for the root); false refuses the part.
    virtual bool startElement(int depth, const XmlElement& element) = 0;
    // The element at `depth` ends.
    virtual void endElement(int /*depth*/) {}
    // Character data (CDATA sections too) inside the element opened last, in pieces.
    virtual void characters(std::string_view /*text*/) {}
};

class XmlPartParser {
public:
    static constexpr int kMaxDepth = 64;

    explicit XmlPartParser(XmlPartHandler& handler);
    ~XmlPartParser();
    XmlPartParser(const XmlPartParser&) = delete;
    XmlPartParser& operator=(const XmlPartParser&) = delete;

    // false once the part is known to be refused; stop feeding then.
    bool feed(std::string_view bytes);
    // After the last chunk: whether the part was well-formed XML that nothing refused.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace mkw::sim
