#pragma once
// Writing document packages (.docx, .xlsx, .pptx) as the simulated hosts save them: parts of XML text in a zip
// archive with its content-types part, and the package relationships and custom properties that all three formats
// share. The file is written whole to a temporary file beside it and renamed into place.

#include "platform/office/document_properties.hpp"
#include "sim/xml_text.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim {

struct PackagePart {
    std::string name;        // "word/document.xml"
    std::string contentType; // empty for parts the defaults cover (relationships)
    std::string xml;
};

struct Relationship {
    std::string type;   // the relationship type's last path segment ("officeDocument", "settings", "header")
    std::string target; // relative to the folder of the part the relationships belong to
};

inline constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A relationships part; relationship i gets the identifier "rId<i+1>".
std::string relationshipsXml(const std::vector<Relationship>& relationships);

// The package relationships of a document whose main part is `mainPart` (relationship type officeDocument), and of
// its custom-properties part when it has one.
PackagePart packageRelationships(const std::string& mainPart, bool withCustomProperties);
// The custom-properties part, every value a text property.
PackagePart customPropertiesPart(platform::DocumentProperties& properties);

// The archive's bytes: the content-types part first, then the parts in order.
std::string packageBytes(const std::vector<PackagePart>& parts);
// Writes the package atomically; raises std::runtime_error when it cannot.
void writePackageFile(const std::filesystem::path& file, const std::vector<PackagePart>& parts);

} // namespace mkw::sim
