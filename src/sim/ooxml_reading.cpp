/*
 * Locates a document's main part and reads relationship and content-type parts by feeding each
 * package part, chunk by chunk, to a streaming XML parser. findMainPart reads the package
 * relationships with RelationshipsHandler and takes the first officeDocument target. It then
 * checks that target's content type from [Content_Types].xml against the kind's row of
 * kMainContentTypes and confirms the part exists. readDocumentParts then reads the package's and
 * the main part's relationships again with PartRelationships, which keeps every internal
 * relationship by identifier. Relationship types are reduced to their last path segment, with
 * strict spellings mapped to transitional ones, so lookups use one name for both vocabularies.
 */
#include "sim/ooxml_reading.hpp"

#include "sim/ooxml_relationships.hpp"
#include "text/ascii_case.hpp"

#include <array>
#include <string_view>

namespace mkw::sim {

namespace {

constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// The relationship types whose last segment the readers go by: the office document's, in the transitional and the
// strict vocabulary, and the package's own (the core properties).
constexpr std::array<std::string_view, 3> kTypePrefixes{
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/",
    "http://purl.oclc.org/ooxml/officeDocument/relationships/",
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/"};
// The strict vocabulary's names of the two that the transitional one spells otherwise.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kStrictNames{
    {{"customProperties", "custom-properties"}, {"extendedProperties", "extended-properties"}}};

// Only the first prefix that matches counts, and a type under none of the three yields nothing, so
// its relationship is skipped. Example: the strict "customProperties" segment comes back as
// "custom-properties", the same string the transitional type gives.
std::optional<std::string> typeSegment(std::string_view type)
{
    for (std::string_view prefix : kTypePrefixes) {
        if (!type.starts_with(prefix)) continue;
        // The prefixes end in a slash, so the segment is everything after it, including any
        // further slashes.
        const std::string_view segment = type.substr(prefix.size());
        for (const auto& [strict, transitional] : kStrictNames)
            if (segment == strict) return std::string(transitional);
        return std::string(segment);
    }
    return std::nullopt;
}

// The content types a kind's main part may have: documents, templates, and the same with macros.
constexpr std::array<std::array<std::string_view, 6>, 3> kMainContentTypes{{
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     "application/vnd.ms-word.document.macroEnabled.main+xml",
     "application/vnd.ms-word.template.macroEnabledTemplate.main+xml"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
     "application/vnd.ms-excel.sheet.macroEnabled.main+xml", "application/vnd.ms-excel.template.macroEnabled.main+xml",
     "application/vnd.ms-excel.sheet.binary.macroEnabled.main"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
     "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
     "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
     "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
     "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
     "application/vnd.ms-powerpoint.template.macroEnabled.main+xml"},
}};

// The kind indexes the outer table directly, so its value must be 0, 1 or 2, in the row order
// documents, spreadsheets, presentations.
bool isMainPartOf(DocumentKind kind, const std::string& contentType)
{
    // Rows shorter than six are padded with empty views. The empty check keeps them from matching
    // the empty string ContentTypesHandler returns when neither an override nor a default names
    // the part.
    for (std::string_view type : kMainContentTypes[static_cast<std::size_t>(kind)])
        if (!type.empty() && text::equalsIgnoringAsciiCase(type, contentType)) return true;
    return false;
}

} // namespace

// Each chunk goes to the parser as the package reads it. A package status other than read is
// passed on unchanged, and only after the whole part arrived does finish() decide between read and
// damaged.
ReadStatus parsePart(OoxmlPackage& package, const std::string& part, XmlPartHandler& handler)
{
    XmlPartParser parser(handler);
    const ReadStatus status = package.read(part, [&](std::string_view chunk) { return parser.feed(chunk); });
    if (status != ReadStatus::read) return status;
    return parser.finish() ? ReadStatus::read : ReadStatus::damaged;
}

// Streams the part like parsePart, but ValuesPartReader builds the values itself. values is
// assigned only on success, so on any other status the caller's collection is left as it was.
ReadStatus readValues(OoxmlPackage& package, const std::string& part, ValuesPart kind, NamedValues& values)
{
    ValuesPartReader reader(kind);
    const ReadStatus status = package.read(part, [&](std::string_view chunk) { return reader.feed(chunk); });
    if (status != ReadStatus::read) return status;
    auto read = reader.finish();
    if (!read) return ReadStatus::damaged;
    values = std::move(*read);
    return ReadStatus::read;
}

bool PartRelationships::startElement(int depth, const XmlElement& element)
{
    // The root must be Relationships in the package relationships namespace, or the whole part is
    // rejected. Other children and deeper elements are ignored.
    if (depth == 1) return element.is("Relationships", kRelationshipsNs);
    if (depth != 2 || !element.is("Relationship", kRelationshipsNs)) return true;
    const auto id = element.attribute("Id", nullptr);
    const auto type = element.attribute("Type", nullptr);
    const auto target = element.attribute("Target", nullptr);
    const auto mode = element.attribute("TargetMode", nullptr);
    if (!id || !type || !target) return false; // all three are required
    const auto segment = typeSegment(*type);
    const auto part = resolveTarget(source_, *target);
    // A relationship with an unknown type, a target that resolves outside the package, or a
    // TargetMode other than Internal is skipped without failing the part.
    if (!segment || !part || (mode && *mode != "Internal")) return true;
    // try_emplace keeps the first entry for a repeated identifier and the first part for each type
    // segment; later duplicates are dropped silently.
    byId_.try_emplace(*id, Target{*segment, *part});
    firstOfType_.try_emplace(*segment, *part);
    return true;
}

std::optional<std::string> PartRelationships::part(const std::string& id, const std::string& type) const
{
    const auto found = byId_.find(id);
    // An identifier that exists but has another type gives nothing, so asking for a header by an
    // identifier that names an image yields no part.
    if (found == byId_.end() || found->second.type != type) return std::nullopt;
    return found->second.part;
}

std::optional<std::string> PartRelationships::first(const std::string& type) const
{
    const auto found = firstOfType_.find(type);
    if (found == firstOfType_.end()) return std::nullopt;
    return found->second;
}

ReadStatus readRelationships(OoxmlPackage& package, const std::string& source, XmlPartHandler& relationships)
{
    // A part without a relationships part counts as read, leaving the handler empty.
    const std::string name = relationshipsPartName(source);
    return package.has(name) ? parsePart(package, name, relationships) : ReadStatus::read;
}

MainPart findMainPart(OoxmlPackage& package, DocumentKind kind)
{
    // Without package relationships the archive is no document package at all, so the result is
    // notThatKind rather than damaged.
    if (!package.has(relationshipsPartName(""))) return {ReadStatus::notThatKind, {}, {}};
    RelationshipsHandler packageRelationships("");
    ReadStatus status = readRelationships(package, "", packageRelationships);
    if (status != ReadStatus::read) return {status, {}, {}};
    const auto mainPart = packageRelationships.first(RelationshipType::officeDocument);
    if (!mainPart) return {ReadStatus::notThatKind, {}, {}};
    ContentTypesHandler contentTypes(*mainPart);
    status = parsePart(package, "[Content_Types].xml", contentTypes);
    if (status == ReadStatus::notThatKind) return {ReadStatus::damaged, {}, {}}; // every package has one
    if (status != ReadStatus::read) return {status, {}, {}};
    // A main part with another kind's content type, such as a workbook asked for as a document, is
    // notThatKind. An empty content type never matches.
    if (!isMainPartOf(kind, contentTypes.contentType())) return {ReadStatus::notThatKind, {}, {}};
    // The content type is checked before the part's presence, so a package of the wrong kind is
    // reported as such even if its main part is missing.
    if (!package.has(*mainPart)) return {ReadStatus::damaged, {}, {}};
    return {ReadStatus::read, *mainPart, packageRelationships.first(RelationshipType::customProperties)};
}

DocumentParts readDocumentParts(OoxmlPackage& package, DocumentKind kind)
{
    // When the main part is not found, main is empty and the status is passed on.
    const MainPart main = findMainPart(package, kind);
    DocumentParts parts{main.status, main.part, PartRelationships(""), PartRelationships(main.part)};
    // The package relationships are read a second time here, now keeping all of them by
    // identifier. Each read runs only while the status is still read, so the first failure is the
    // one returned.
    if (parts.status == ReadStatus::read) parts.status = readRelationships(package, "", parts.packageRelationships);
    if (parts.status == ReadStatus::read) parts.status = readRelationships(package, main.part, parts.mainRelationships);
    return parts;
}

} // namespace mkw::sim
