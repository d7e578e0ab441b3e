#pragma once
// The properties parts of a document package as the simulated hosts write and read them: the core properties
// (docProps/core.xml) and the extended ones (docProps/app.xml), which keep the built-in document properties that have
// a place in a package, and the custom properties (docProps/custom.xml), every value a text property.

#include "platform/office/document_properties.hpp"
#include "sim/ooxml_reading.hpp"
#include "sim/ooxml_writer.hpp"

#include <array>

namespace mkw::sim {

enum class PropertiesPart { core, extended };

// Where a package keeps one built-in property: an element of the core or the extended properties.
struct BuiltInPlace {
    const char* property; // its name in the built-in set ("Title")
    PropertiesPart part;
    const char* ns;        // the element's namespace
    const char* prefix;    // the prefix the part written here gives that namespace (empty: the default namespace)
    const char* localName; // "title"
};

// The built-in properties of the properties dialog that a package has a place for; Format has none.
extern const std::array<BuiltInPlace, 9> kBuiltInPlaces;

// The core and the extended properties parts, holding the built-in properties of kBuiltInPlaces that have a value.
std::vector<PackagePart> builtInPropertiesParts(platform::DocumentProperties& builtIn);
// The custom-properties part.
PackagePart customPropertiesPart(platform::DocumentProperties& custom);

// The package relationships of a document whose main part is `mainPart`, and of its properties parts.
PackagePart packageRelationships(const std::string& mainPart, bool withBuiltInProperties, bool withCustomProperties);

// Reads the properties parts the package relationships name into the collections given (null: not read): the values
// of kBuiltInPlaces into the built-in set, which holds them; each custom property with a value of a simple type as a
// text property. damaged for a part that is not well-formed or not the part it should be.
ReadStatus readPackageProperties(OoxmlPackage& package, const PartRelationships& packageRelationships,
                                 platform::DocumentProperties* builtIn, platform::DocumentProperties* custom);

} // namespace mkw::sim
