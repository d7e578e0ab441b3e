// The word processor's package (.docx).
#include "sim/host_packages.hpp"
#include "sim/ooxml_properties.hpp"
#include "sim/word_document.hpp"
#include "sim/word_story_xml.hpp"

namespace mkw::sim {

namespace {

// Namespace declarations shared by the document, header, footer and settings roots.
constexpr const char* kNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Completed per part, e.g. kContentTypes + "header+xml".
constexpr const char* kContentTypes = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// wdHeaderFooterIndex 1 to 3 by the section property's reference types.
constexpr const char* kReferenceTypes[] = {"default", "first", "even"};

// The parts and relationships of the headers and footers, and each section's properties referring to them.
struct Sections {
    std::vector<PackagePart> parts;
    std::vector<Relationship> relationships; // after the settings relationship, rId1
    std::vector<std::string> properties;     // one w:sectPr per section
};

// Builds one w:sectPr per section, with a reference per header story and then per footer story. A
// single counter numbers the part files of both kinds, so a section with two headers and one
// footer yields header1.xml, header2.xml and footer3.xml.
Sections sectionsOf(const word::Document& document)
{
    Sections sections;
    for (const word::Document::SectionStories& stories : document.sections()) {
        std::string properties = "<w:sectPr>";
        for (const bool header : {true, false}) {
            const auto& set = header ? stories.headers : stories.footers;
            for (std::size_t i = 0; i < set.size(); ++i) {
                const std::string kind = header ? "header" : "footer";
                const std::string part = kind + std::to_string(sections.parts.size() + 1) + ".xml";
                const std::string root = header ? "w:hdr" : "w:ftr";
                sections.parts.push_back({"word/" + part, kContentTypes + kind + "+xml",
                                          kXmlDeclaration + ("<" + root + " ") + kNamespaces + ">" +
                                              word::storyXml(*set[i]) + "</" + root + ">"});
                sections.relationships.push_back({kind, part});
                // The id is the relationship's position plus one, because settings takes rId1, so
                // the first header becomes rId2. The type comes from the story's index within its
                // set.
                properties += "<w:" + kind + "Reference w:type=\"" + kReferenceTypes[i] + "\" r:id=\"rId" +
                              std::to_string(sections.relationships.size() + 1) + "\"/>";
            }
        }
        sections.properties.push_back(properties + "</w:sectPr>");
    }
    return sections;
}

std::string settingsXml(const word::Document& document)
{
    std::string xml = kXmlDeclaration + std::string("<w:settings ") + kNamespaces + ">";
    // docVars is written only when the document has variables; otherwise the settings part is just
    // its root.
    if (!document.variables().empty()) {
        xml += "<w:docVars>";
        for (const auto& [name, value] : document.variables())
            xml += "<w:docVar w:name=\"" + xmlText(name) + "\" w:val=\"" + xmlText(value) + "\"/>";
        xml += "</w:docVars>";
    }
    return xml + "</w:settings>";
}

} // namespace

// The main text belongs to the first section; every further section is an empty paragraph that ends the one before.
std::vector<PackagePart> wordDocumentPackage(word::Document& document)
{
    Sections sections = sectionsOf(document);
    std::string body = word::storyXml(document.mainStory());
    // E.g. three sections give two empty paragraphs carrying the first and second w:sectPr, and
    // the third w:sectPr closes the body directly.
    for (std::size_t i = 0; i + 1 < sections.properties.size(); ++i)
        body += "<w:p><w:pPr>" + sections.properties[i] + "</w:pPr></w:p>";
    if (!sections.properties.empty()) body += sections.properties.back();

    // Settings must stay first, because sectionsOf numbered the header and footer ids on the
    // assumption that rId1 is taken.
    std::vector<Relationship> relationships{{"settings", "settings.xml"}};
    relationships.insert(relationships.end(), sections.relationships.begin(), sections.relationships.end());
    std::vector<PackagePart> parts{
        packageRelationships("word/document.xml", true, false),
        {"word/document.xml", kContentTypes + std::string("document.main+xml"),
         kXmlDeclaration + std::string("<w:document ") + kNamespaces + "><w:body>" + body + "</w:body></w:document>"},
        {"word/_rels/document.xml.rels", "", relationshipsXml(relationships)},
        {"word/settings.xml", kContentTypes + std::string("settings+xml"), settingsXml(document)},
    };
    parts.insert(parts.end(), sections.parts.begin(), sections.parts.end());
    // The built-in properties parts follow the word-processing parts.
    for (PackagePart& part : builtInPropertiesParts(*document.builtIn))
        parts.push_back(std::move(part));
    return parts;
}

} // namespace mkw::sim
