#pragma once
// Finding and parsing the parts of a document package, for the readers that take a document out of it: the main part
// of a document of the kind asked for (the package's relationships lead to it, and its content type tells the kind),
// every part a part's relationships lead to, by identifier, and one part parsed as a stream within the limits of
// ooxml_package.hpp and xml_part_parser.hpp.

#include "sim/named_values.hpp"
#include "sim/ooxml_package.hpp"
#include "sim/ooxml_parts.hpp"
#include "sim/xml_part_parser.hpp"

#include <map>
#include <optional>
#include <string>

namespace mkw::sim {

// Parses a part with the handler: read when it arrived whole and is well-formed XML that the handler took; the
// package's status for a part it could not give (notThatKind when there is no such part).
ReadStatus parsePart(OoxmlPackage& package, const std::string& part, XmlPartHandler& handler);

// The named values of a settings or custom-properties part (ooxml_parts.hpp) as the part holds them; damaged when it
// does not read as one.
ReadStatus readValues(OoxmlPackage& package, const std::string& part, ValuesPart kind, NamedValues& values);

// The relationships of one part (an empty name: of the package) that lead to a part within the package, by
// identifier, with their type's last path segment ("header", "slide", "core-properties"), which both the
// transitional and the strict vocabularies share.
class PartRelationships final : public XmlPartHandler {
public:
    struct Target {
        std::string type;
        std::string part;
    };

    explicit PartRelationships(std::string source) : source_(std::move(source)) {}
    bool startElement(int depth, const XmlElement& element) override;

    const std::string& source() const { return source_; }
    // The part the relationship with that identifier leads to, when it is of that type.
    std::optional<std::string> part(const std::string& id, const std::string& type) const;
    // The part the first relationship of that type leads to.
    std::optional<std::string> first(const std::string& type) const;

private:
    std::string source_;
    std::map<std::string, Target> byId_;
    std::map<std::string, std::string> firstOfType_;
};

// Reads the relationships of the part `source` with the handler (a PartRelationships, a RelationshipsHandler); a part
// without a relationships part has none.
ReadStatus readRelationships(OoxmlPackage& package, const std::string& source, XmlPartHandler& relationships);

// The main part of a document package of that kind, or why there is none: notThatKind for a package of another kind
// or no document at all, damaged for a package without its content types or its main part.
struct MainPart {
    ReadStatus status;
    std::string part;
    std::optional<std::string> customProperties; // the custom-properties part, when the package names one
};
MainPart findMainPart(OoxmlPackage& package, DocumentKind kind);

// The main part of a package of that kind found, and the relationships of the package and of the main part read; the
// status says whether and why not.
struct DocumentParts {
    ReadStatus status;
    std::string main;
    PartRelationships packageRelationships;
    PartRelationships mainRelationships;
};
DocumentParts readDocumentParts(OoxmlPackage& package, DocumentKind kind);

} // namespace mkw::sim
