#pragma once
// How the office applications find the parts of a document package, whatever the parts are named: the package's
// relationships ("_rels/.rels") lead to its main part and its custom properties, the main part's relationships to
// its settings, and the content-types part says what each part is. The parts are outside input, read with
// xml_part_parser.hpp.

#include "sim/xml_part_parser.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

// The relationship types the readers follow, each in its transitional and its strict spelling.
enum class RelationshipType { officeDocument, settings, customProperties };

struct PackageRelationship {
    std::optional<RelationshipType> type; // none for a type the readers do not follow
    std::string target;                   // the part it leads to ("word/settings.xml"); empty for an external target
                                          // or one outside the package
};

// The name of the relationships part of a part ("word/document.xml": "word/_rels/document.xml.rels"), or of the
// package (an empty name: "_rels/.rels").
std::string relationshipsPartName(const std::string& source);

// The part a target names, relative to the part the relationship belongs to (an empty source: the package) or
// absolute ("/word/x.xml"), its percent escapes decoded first; nothing when it leads outside the package.
std::optional<std::string> resolveTarget(const std::string& source, std::string_view target);

// Reads a relationships part; `source` is the part it belongs to.
class RelationshipsHandler final : public XmlPartHandler {
public:
    explicit RelationshipsHandler(std::string source) : source_(std::move(source)) {}
    bool startElement(int depth, const XmlElement& element) override;
    // The part the relationships belong to; empty for the package.
    const std::string& source() const { return source_; }
    // The relationships in the order of the part; valid once the part parsed.
    const std::vector<PackageRelationship>& relationships() const { return relationships_; }
    // The target of the first relationship of that type that leads to a part in the package.
    std::optional<std::string> first(RelationshipType type) const;

private:
    std::string source_;
    std::vector<PackageRelationship> relationships_;
};

// Reads the content-types part.
class ContentTypesHandler final : public XmlPartHandler {
public:
    bool startElement(int depth, const XmlElement& element) override;
    // The content type of a part: its override, else the default for its extension (both compared ignoring letter
    // case); empty when neither says.
    std::string of(const std::string& part) const;

private:
    std::vector<std::pair<std::string, std::string>> defaults_;  // extension, content type
    std::vector<std::pair<std::string, std::string>> overrides_; // part name without its leading "/", content type
};

} // namespace mkw::sim
