#pragma once
// Writing document packages (.docx, .xlsx, .pptx) as the simulated hosts save them: parts of XML text in a zip
// archive with its content-types part, and their relationships. The file is written whole to a temporary file beside
// it and renamed into place.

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
    // The office document relationship type's last path segment ("officeDocument", "settings", "header"), or a whole
    // type of another vocabulary (kCorePropertiesRelationship).
    std::string type;
    std::string target; // relative to the folder of the part the relationships belong to
};

// The core properties' relationship type, which belongs to the package's vocabulary, not the office document's.
inline constexpr const char* kCorePropertiesRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

inline constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A relationships part; relationship i gets the identifier "rId<i+1>".
std::string relationshipsXml(const std::vector<Relationship>& relationships);

// The archive's bytes: the content-types part first, then the parts in order.
std::string packageBytes(const std::vector<PackagePart>& parts);
// Writes the package atomically; raises std::runtime_error when it cannot.
void writePackageFile(const std::filesystem::path& file, const std::vector<PackagePart>& parts);

} // namespace mkw::sim
