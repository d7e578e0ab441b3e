#include "sim/ooxml_properties.hpp"

#include "sim/ooxml_package.hpp"

#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace mkw::sim {

namespace {

constexpr const char* kWordprocessingNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kCustomPropertiesNs = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Parsed without fetching anything and without substituting entities: the part is outside input.
Doc parse(const std::string& xml)
{
    if (xml.size() > OoxmlPackage::kPartLimit) throw OoxmlError("the part is too large");
    Doc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !xmlDocGetRootElement(doc.get())) throw OoxmlError("the part is not well-formed XML");
    return doc;
}

bool is(const xmlNode* node, const char* ns, const char* name)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

template <class Visit> void eachChild(const xmlNode* parent, const char* ns, const char* name, Visit visit)
{
    for (const xmlNode* child = parent->children; child; child = child->next)
        if (is(child, ns, name)) visit(child);
}

std::string attribute(const xmlNode* node, const char* name, const char* ns)
{
    xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(ns));
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::string content(const xmlNode* node)
{
    xmlChar* value = xmlNodeGetContent(node);
    if (!value) return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

} // namespace

NamedValues readDocumentVariables(const std::string& settingsXml)
{
    NamedValues variables;
    Doc doc = parse(settingsXml);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!is(root, kWordprocessingNs, "settings")) return variables;
    eachChild(root, kWordprocessingNs, "docVars", [&](const xmlNode* list) {
        eachChild(list, kWordprocessingNs, "docVar", [&](const xmlNode* variable) {
            variables.emplace_back(attribute(variable, "name", kWordprocessingNs),
                                   attribute(variable, "val", kWordprocessingNs));
        });
    });
    return variables;
}

NamedValues readCustomProperties(const std::string& customXml)
{
    NamedValues properties;
    Doc doc = parse(customXml);
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!is(root, kCustomPropertiesNs, "Properties")) return properties;
    eachChild(root, kCustomPropertiesNs, "property", [&](const xmlNode* property) {
        const xmlNode* value = property->children;
        while (value && value->type != XML_ELEMENT_NODE)
            value = value->next;
        properties.emplace_back(attribute(property, "name", nullptr), value ? content(value) : std::string());
    });
    return properties;
}

} // namespace mkw::sim
