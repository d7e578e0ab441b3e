/*
 * Resolves relationship targets to part names and takes from relationships and content-types parts
 * only what the readers follow. relationshipsPartName and resolveTarget work on names alone,
 * without reading the package. RelationshipsHandler maps each known type URI, transitional or
 * strict, to a RelationshipType and keeps the first internal target of each. ContentTypesHandler,
 * built for one part name, records the first override that names it and the first default that
 * matches its extension.
 */
#include "sim/ooxml_relationships.hpp"

#include "text/ascii_case.hpp"
#include "text/hex_escapes.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace mkw::sim {

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

struct TypeName {
    RelationshipType type;
    std::string_view uri;
};
// Two URIs for each RelationshipType; typeOf returns the type of the exact, case-sensitive match.
constexpr std::array<TypeName, 6> kTypes{{
    {RelationshipType::officeDocument,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"},
    {RelationshipType::officeDocument, "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"},
    {RelationshipType::settings, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"},
    {RelationshipType::settings, "http://purl.oclc.org/ooxml/officeDocument/relationships/settings"},
    {RelationshipType::customProperties,
     "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"},
    {RelationshipType::customProperties, "http://purl.oclc.org/ooxml/officeDocument/relationships/customProperties"},
}};

std::optional<RelationshipType> typeOf(std::string_view uri)
{
    for (const TypeName& name : kTypes)
        if (uri == name.uri) return name.type;
    return std::nullopt;
}

// Keeps the trailing slash, so folder plus leaf rebuilds the name: "word/document.xml" gives
// "word/", and a name without a slash gives an empty folder.
std::string folderOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

} // namespace

std::string relationshipsPartName(const std::string& source)
{
    const std::string folder = folderOf(source);
    // Example: "word/document.xml" splits into "word/" and "document.xml", giving
    // "word/_rels/document.xml.rels"; the empty source gives "_rels/.rels".
    return folder + "_rels/" + source.substr(folder.size()) + ".rels";
}

std::optional<std::string> resolveTarget(const std::string& source, std::string_view target)
{
    // The fragment and query are cut off before percent escapes are decoded, so an escaped '#' or
    // '?' stays part of the name.
    const std::string decoded = text::decodeHexEscapes(target.substr(0, target.find_first_of("#?")), '%');
    // A leading slash makes the target absolute from the package root; otherwise it is relative to
    // the folder of the source.
    const std::string path = decoded.starts_with('/') ? decoded.substr(1) : folderOf(source) + decoded;
    std::vector<std::string> segments;
    // start may equal path.size() so the last segment is taken even without a trailing slash.
    // Empty and "." segments are dropped, and ".." removes the one before. Example: source
    // "word/document.xml" with target "../media/a.png" gives path "word/../media/a.png", then
    // "media/a.png".
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." above the root leads outside the package, so the target resolves to nothing.
            if (segments.empty()) return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    // A target that reduces to no segment at all, such as "/" or ".", names no part.
    if (segments.empty()) return std::nullopt;
    std::string part = segments.front();
    for (std::size_t i = 1; i < segments.size(); ++i)
        part += "/" + segments[i];
    return part;
}

bool RelationshipsHandler::startElement(int depth, const XmlElement& element)
{
    if (depth == 1) return element.is("Relationships", kRelationshipsNs);
    if (depth != 2 || !element.is("Relationship", kRelationshipsNs)) return true;
    const auto type = element.attribute("Type", nullptr);
    const auto target = element.attribute("Target", nullptr);
    const auto mode = element.attribute("TargetMode", nullptr);
    if (!type || !target) return false; // both are required
    const auto followed = typeOf(*type);
    if (!followed || (mode && *mode != "Internal")) return true;
    auto& first = first_[static_cast<std::size_t>(*followed)];
    // Only the first internal relationship of each followed type is resolved. If its target leads
    // outside the package, the slot stays empty and the next relationship of that type gets its
    // turn.
    if (!first) first = resolveTarget(source_, *target);
    return true;
}

std::optional<std::string> RelationshipsHandler::first(RelationshipType type) const
{
    return first_[static_cast<std::size_t>(type)];
}

ContentTypesHandler::ContentTypesHandler(std::string part) : part_(std::move(part))
{
    const auto dot = part_.rfind('.');
    // The extension is what follows the last dot, but only when no slash comes after that dot:
    // "word/document.xml" has "xml", and "a.b/c" has none.
    if (dot != std::string::npos && part_.find('/', dot) == std::string::npos) extension_ = part_.substr(dot + 1);
}

bool ContentTypesHandler::startElement(int depth, const XmlElement& element)
{
    if (depth == 1) return element.is("Types", kContentTypesNs);
    if (depth != 2) return true;
    const auto type = element.attribute("ContentType", nullptr);
    if (element.is("Default", kContentTypesNs)) {
        const auto extension = element.attribute("Extension", nullptr);
        // A Default or Override without its required attributes fails the whole part; other
        // elements at depth 2 are ignored.
        if (!extension || !type) return false;
        if (!default_ && !extension_.empty() && text::equalsIgnoringAsciiCase(*extension, extension_)) default_ = type;
    } else if (element.is("Override", kContentTypesNs)) {
        const auto name = element.attribute("PartName", nullptr);
        if (!name || !type) return false;
        // PartName is resolved from the package root, which drops its leading slash, and then
        // compared with part_ ignoring case.
        if (!override_ && text::equalsIgnoringAsciiCase(resolveTarget("", *name).value_or(""), part_)) override_ = type;
    }
    return true;
}

std::string ContentTypesHandler::contentType() const
{
    // An override wins over a default, whichever comes first in the part.
    return override_.value_or(default_.value_or(""));
}

} // namespace mkw::sim
