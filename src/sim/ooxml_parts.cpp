/*
 * Turns the XML of a settings part or a custom-properties part into name-value pairs, through a
 * handler that XmlPartParser drives with element starts and ends by depth and with text. The root
 * element chooses the namespace pair from kSettingsNs or kCustomNs. Settings give one pair per
 * docVar. Custom properties go through a small state machine: a property element opens, a single
 * simple-typed value element captures its text, and the property's end commits the pair.
 * ValuesPartReader owns the handler and the parser and forwards each chunk to the parser.
 */
#include "sim/ooxml_parts.hpp"

#include "sim/xml_part_parser.hpp"

#include <array>
#include <string>

namespace mkw::sim {

namespace {

// values is null for the settings, which only use their main namespace.
struct Namespaces {
    const char* main; // the part's own vocabulary
    const char* values;
};
// Transitional first, then strict.
constexpr std::array<Namespaces, 2> kSettingsNs{{
    {"http://schemas.openxmlformats.org/wordprocessingml/2006/main", nullptr},
    {"http://purl.oclc.org/ooxml/wordprocessingml/main", nullptr},
}};
constexpr std::array<Namespaces, 2> kCustomNs{{
    {"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties",
     "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {"http://purl.oclc.org/ooxml/officeDocument/customProperties",
     "http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes"},
}};

// The value types of a custom property whose content is plain text; vectors, arrays, blobs, streams and the like
// are not a value a document property can have and leave the property out.
constexpr std::array<std::string_view, 21> kSimpleValueTypes{
    "lpwstr", "lpstr", "bstr", "i1", "i2",      "i4",   "i8",   "int",      "ui1", "ui2",  "ui4",
    "ui8",    "uint",  "r4",   "r8", "decimal", "bool", "date", "filetime", "cy",  "error"};

bool simpleValueType(std::string_view localName)
{
    for (std::string_view type : kSimpleValueTypes)
        if (localName == type) return true;
    return false;
}

} // namespace

// Its fields hold the state between parser callbacks for one part.
struct ValuesPartReader::Values final : XmlPartHandler {
    ValuesPart part;
    const Namespaces* ns = nullptr; // chosen by the root element
    NamedValues values;

    // In the settings: inside the document variables.
    bool inVariables = false;

    // The custom property being read: its name, and its value once one simple value element closed.
    std::optional<std::string> propertyName;
    // propertyValid turns false once the current property holds anything refused; capturing is
    // true while the text of its value element accumulates.
    bool propertyValid = false;
    bool capturing = false;
    std::optional<std::string> propertyValue;
    std::string text;

    explicit Values(ValuesPart part) : part(part) {}

    bool startRoot(const XmlElement& root)
    {
        // At most one candidate can match, because the two root namespaces differ; when none
        // matches, ns stays null and finish gives nothing.
        const auto& table = part == ValuesPart::settings ? kSettingsNs : kCustomNs;
        const char* rootName = part == ValuesPart::settings ? "settings" : "Properties";
        for (const auto& candidate : table)
            if (root.is(rootName, candidate.main)) ns = &candidate;
        return ns != nullptr;
    }

    void startSettingsElement(int depth, const XmlElement& element)
    {
        // w:settings / w:docVars / w:docVar
        if (depth == 2) inVariables = element.is("docVars", ns->main);
        if (depth != 3 || !inVariables || !element.is("docVar", ns->main)) return;
        auto name = element.attribute("name", ns->main);
        auto value = element.attribute("val", ns->main);
        // A docVar without either attribute is left out.
        if (name && value) values.emplace_back(std::move(*name), std::move(*value));
    }

    void startCustomElement(int depth, const XmlElement& element)
    {
        if (depth == 2) {
            // Properties / property
            propertyName.reset();
            propertyValue.reset();
            propertyValid = element.is("property", ns->main);
            if (propertyValid) propertyName = element.attribute("name", nullptr);
        } else if (depth == 3 && propertyValid) {
            // property / vt:<type>: exactly one value element, of a simple type
            if (propertyValue || capturing || !element.inNamespace(ns->values) ||
                !simpleValueType(element.localName())) {
                propertyValid = false;
                return;
            }
            capturing = true;
            text.clear();
        } else if (capturing) {
            // markup inside a simple value
            capturing = false;
            propertyValid = false;
        }
    }

    bool startElement(int depth, const XmlElement& element) override
    {
        if (depth == 1) return startRoot(element);
        if (part == ValuesPart::settings)
            startSettingsElement(depth, element);
        else
            startCustomElement(depth, element);
        return true;
    }

    void endElement(int depth) override
    {
        if (part != ValuesPart::customProperties) return;
        if (depth == 3 && capturing) {
            capturing = false;
            // An empty value element still gives an empty string as the value.
            propertyValue = std::move(text);
        } else if (depth == 2 && propertyValid && propertyName && propertyValue) {
            values.emplace_back(std::move(*propertyName), std::move(*propertyValue));
        }
    }

    void characters(std::string_view characters) override
    {
        // Text can arrive in several calls, so it is appended.
        if (capturing) text.append(characters);
    }
};

// values_ is built before parser_ because the parser reports to it; members are destroyed in
// reverse order, so the parser goes first.
ValuesPartReader::ValuesPartReader(ValuesPart part)
    : values_(std::make_unique<Values>(part)), parser_(std::make_unique<XmlPartParser>(*values_))
{
}

ValuesPartReader::~ValuesPartReader() = default;

bool ValuesPartReader::feed(std::string_view bytes)
{
    return parser_->feed(bytes);
}

std::optional<NamedValues> ValuesPartReader::finish()
{
    // A parse that succeeds but never matched a root still gives nothing.
    if (!parser_->finish() || !values_->ns) return std::nullopt;
    // The values are moved out, so finish gives them only once.
    return std::move(values_->values);
}

std::optional<NamedValues> readValuesPart(ValuesPart part, std::string_view xml)
{
    ValuesPartReader reader(part);
    // Once feed fails, finish is never called.
    if (!reader.feed(xml)) return std::nullopt;
    return reader.finish();
}

} // namespace mkw::sim
