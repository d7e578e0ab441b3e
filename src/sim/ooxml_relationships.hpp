#pragma once
// How the office applications find the parts of a document package, whatever the parts are named: the package's
// relationships ("_rels/.rels") lead to its main part and its custom properties, the main part's relationships to
// its settings, and the content-types part says what each part is. The parts are outside input, read with
// xml_part_parser.hpp.

#include "sim/xml_part_parser.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mkw::sim {

// The relationship types the readers follow, each in its transitional and its strict spelling.
enum class RelationshipType { officeDocument, settings, customProperties };

// The name of the relationships part of a part ("word/document.xml": "word/_rels/document.xml.rels"), or of the
// package (an empty name: "_rels/.rels").
std::string relationshipsPartName(const std::string& source);

// The part a target names, relative to the part the relationship belongs to (an empty source: the package) or
// absolute ("/word/x.xml"), its percent escapes decoded first; nothing when it leads outside the package.
std::optional<std::string> resolveTarget(const std::string& source, std::string_view target);

// Reads a relationships part; `source` is the part it belongs to. Of the relationships (a document has one for each
// of its links, images and parts) it keeps only the first that leads to a part in the package, of each type followed.
class RelationshipsHandler final : public XmlPartHandler {
public:
    explicit RelationshipsHandler(std::string source) : source_(std::move(source)) {}
    bool startElement(int depth, const XmlElement& element) override;
    // The part the relationships belong to; empty for the package.
    const std::string& source() const { return source_; }
    // The target of the first relationship of that type that leads to a part in the package; valid once the part
    // parsed.
    std::optional<std::string> first(RelationshipType type) const;

private:
    std::string source_;
    std::array<std::optional<std::string>, 3> first_; // by RelationshipType
};

// Reads the content-types part for the content type of one part: its override, else the default for its extension
// (both compared ignoring letter case, the first that names it). Nothing else of the part is kept.
class ContentTypesHandler final : public XmlPartHandler {
public:
    explicit ContentTypesHandler(std::string part);
    bool startElement(int depth, const XmlElement& element) override;
    // Valid once the part parsed; empty when neither says.
    std::string contentType() const;

private:
    std::string part_;      // without a leading "/"
    std::string extension_; // empty for a part name without one
    std::optional<std::string> override_;
    std::optional<std::string> default_;
};

} // namespace mkw::sim
