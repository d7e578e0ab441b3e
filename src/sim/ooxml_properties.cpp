/*
 * Reads and writes a package's document properties through a platform::DocumentProperties set. For
 * writing, builtInPropertiesParts builds the core and extended parts from kBuiltInPlaces,
 * customPropertiesPart writes every custom property as an lpwstr, and packageRelationships links
 * the main part and the property parts that were written. For reading, readPackageProperties
 * follows the package relationships to the core, extended and custom parts in that order, and
 * stops at the first status other than read. Built-in parts are parsed with
 * BuiltInPropertiesHandler; custom values come from readValues and are added one by one. A part
 * that the relationships do not name, or that the package lacks, counts as read.
 */
#include "sim/ooxml_properties.hpp"

#include "sim/package_readers.hpp"

namespace mkw::sim {

namespace {

constexpr const char* kCoreNs = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDublinCoreNs = "http://purl.org/dc/elements/1.1/";
constexpr const char* kExtendedNs = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* kValueTypesNs = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
constexpr const char* kCustomFmtid = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";

// The property's element with its value, or nothing when the document has no value for it.
std::string element(platform::DocumentProperties& properties, const BuiltInPlace& place)
{
    std::string value;
    try {
        value = properties.Item(place.property)->Value();
    } catch (const std::exception&) {
        return {}; // a set without the property
    }
    // An empty value writes no element.
    if (value.empty()) return {};
    // An empty prefix gives an unprefixed name, as in the extended part's default namespace.
    // Example: Title becomes <dc:title>…</dc:title> and Company becomes <Company>…</Company>.
    const std::string name = *place.prefix ? std::string(place.prefix) + ":" + place.localName : place.localName;
    return "<" + name + ">" + xmlText(value) + "</" + name + ">";
}

// Reads the built-in properties of one of the two parts: each element of kBuiltInPlaces directly below the root, its
// text.
class BuiltInPropertiesHandler final : public XmlPartHandler {
public:
    BuiltInPropertiesHandler(PropertiesPart part, platform::DocumentProperties& builtIn)
        : part_(part), builtIn_(builtIn)
    {
    }

    bool startElement(int depth, const XmlElement& element) override
    {
        // depth_ follows the depth of the element last opened or closed, so characters knows
        // whether its text lies directly in the depth-2 element.
        depth_ = depth;
        if (depth == 1)
            return part_ == PropertiesPart::core ? element.is("coreProperties", kCoreNs)
                                                 : element.is("Properties", kExtendedNs);
        // Every deeper start clears place_, so a built-in element that holds a child element sets
        // no value.
        place_ = nullptr;
        if (depth != 2) return true;
        for (const BuiltInPlace& place : kBuiltInPlaces)
            if (place.part == part_ && element.is(place.localName, place.ns)) place_ = &place;
        text_.clear();
        return true;
    }
    void endElement(int depth) override
    {
        // The value is set only when the depth-2 element closes with place_ still set; an empty
        // element sets an empty value.
        if (depth == 2 && place_) builtIn_.Item(place_->property)->SetValue(text_);
        place_ = nullptr;
        // After an element closes, depth_ points at its parent.
        depth_ = depth - 1;
    }
    void characters(std::string_view text) override
    {
        if (place_ && depth_ == 2) text_.append(text);
    }

private:
    PropertiesPart part_;
    platform::DocumentProperties& builtIn_;
    int depth_ = 0;
    const BuiltInPlace* place_ = nullptr;
    std::string text_;
};

ReadStatus readBuiltInPart(OoxmlPackage& package, const std::optional<std::string>& part, PropertiesPart kind,
                           platform::DocumentProperties& builtIn)
{
    // A part that is not named or not present leaves the properties untouched and counts as read.
    if (!part || !package.has(*part)) return ReadStatus::read;
    BuiltInPropertiesHandler handler(kind, builtIn);
    return parsePart(package, *part, handler);
}

ReadStatus readCustomPart(OoxmlPackage& package, const std::optional<std::string>& part,
                          platform::DocumentProperties& custom)
{
    if (!part || !package.has(*part)) return ReadStatus::read;
    NamedValues values;
    const ReadStatus status = readValues(package, *part, ValuesPart::customProperties, values);
    // When the part holds too many values, none of them is added.
    if (values.size() > PackageLimits::kMaxNamedValues) return ReadStatus::tooLarge;
    for (const auto& [name, value] : values) {
        // Properties with an empty name are skipped, because they cannot be added under a name.
        if (name.empty()) continue;
        try {
            custom.Add(name, false, platform::msoPropertyTypeString, value);
        } catch (const std::exception&) {
            custom.Item(name)->SetValue(value); // a name the part holds twice keeps its last value
        }
    }
    return status;
}

} // namespace

// Where each built-in property lives: its part, namespace, prefix and local name. The order of
// this table is also the order in which the elements are written.
const std::array<BuiltInPlace, 9> kBuiltInPlaces{{
    {"Title", PropertiesPart::core, kDublinCoreNs, "dc", "title"},
    {"Subject", PropertiesPart::core, kDublinCoreNs, "dc", "subject"},
    {"Author", PropertiesPart::core, kDublinCoreNs, "dc", "creator"},
    {"Keywords", PropertiesPart::core, kCoreNs, "cp", "keywords"},
    {"Comments", PropertiesPart::core, kDublinCoreNs, "dc", "description"},
    {"LastAuthor", PropertiesPart::core, kCoreNs, "cp", "lastModifiedBy"},
    {"Category", PropertiesPart::core, kCoreNs, "cp", "category"},
    {"Manager", PropertiesPart::extended, kExtendedNs, "", "Manager"},
    {"Company", PropertiesPart::extended, kExtendedNs, "", "Company"},
}};

std::vector<PackagePart> builtInPropertiesParts(platform::DocumentProperties& builtIn)
{
    std::string core = kXmlDeclaration + std::string("<cp:coreProperties xmlns:cp=\"") + kCoreNs + "\" xmlns:dc=\"" +
                       kDublinCoreNs + "\">";
    std::string extended = kXmlDeclaration + std::string("<Properties xmlns=\"") + kExtendedNs + "\">";
    for (const BuiltInPlace& place : kBuiltInPlaces)
        (place.part == PropertiesPart::core ? core : extended) += element(builtIn, place);
    return {
        {"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
         core + "</cp:coreProperties>"},
        {"docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml",
         extended + "</Properties>"},
    };
}

PackagePart customPropertiesPart(platform::DocumentProperties& custom)
{
    std::string xml = kXmlDeclaration;
    xml += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
           "xmlns:vt=\"" +
           std::string(kValueTypesNs) + "\">";
    // The set is indexed from 1 to Count, and each property gets pid i + 1, so the first one has
    // pid 2.
    for (int i = 1; i <= custom.Count(); ++i) {
        const auto property = custom.Item(i);
        // Identifiers 0 and 1 are reserved.
        xml += std::string("<property fmtid=\"") + kCustomFmtid + "\" pid=\"" + std::to_string(i + 1) + "\" name=\"" +
               xmlText(property->Name()) + "\"><vt:lpwstr>" + xmlText(property->Value()) + "</vt:lpwstr></property>";
    }
    xml += "</Properties>";
    return {"docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml", xml};
}

PackagePart packageRelationships(const std::string& mainPart, bool withBuiltInProperties, bool withCustomProperties)
{
    // The main part's relationship always comes first; the property parts follow only when they
    // are written.
    std::vector<Relationship> relationships{{"officeDocument", mainPart}};
    if (withBuiltInProperties) {
        relationships.push_back({kCorePropertiesRelationship, "docProps/core.xml"});
        relationships.push_back({"extended-properties", "docProps/app.xml"});
    }
    if (withCustomProperties) relationships.push_back({"custom-properties", "docProps/custom.xml"});
    // The relationships part carries an empty content type.
    return {"_rels/.rels", "", relationshipsXml(relationships)};
}

ReadStatus readPackageProperties(OoxmlPackage& package, const PartRelationships& packageRelationships,
                                 platform::DocumentProperties* builtIn, platform::DocumentProperties* custom)
{
    ReadStatus status = ReadStatus::read;
    if (builtIn) {
        status =
            readBuiltInPart(package, packageRelationships.first("core-properties"), PropertiesPart::core, *builtIn);
        if (status == ReadStatus::read)
            status = readBuiltInPart(package, packageRelationships.first("extended-properties"),
                                     PropertiesPart::extended, *builtIn);
    }
    // Custom properties are read only when the built-in parts, if asked for, were read without
    // trouble.
    if (status == ReadStatus::read && custom)
        status = readCustomPart(package, packageRelationships.first("custom-properties"), *custom);
    return status;
}

} // namespace mkw::sim
