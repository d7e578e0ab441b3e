// The word processor's package (.docx), read back.
#include "sim/ooxml_properties.hpp"
#include "sim/package_readers.hpp"
#include "sim/word_document.hpp"
#include "sim/word_story_reader.hpp"

namespace mkw::sim {

namespace {

// The header or footer part a section refers to, read into the story; a section without one keeps it empty.
ReadStatus readReferencedStory(OoxmlPackage& package, const PartRelationships& relationships,
                               const std::optional<std::string>& id, bool header, std::size_t& controlsLeft,
                               word::Story& story)
{
    // Without a reference the story is left as it was and counts as read.
    if (!id) return ReadStatus::read;
    const auto part = relationships.part(*id, header ? "header" : "footer");
    // A reference to a missing relationship or part marks the package damaged.
    if (!part || !package.has(*part)) return ReadStatus::damaged;
    // The same controlsLeft counter is handed to every story reader, body first, so it carries
    // over from part to part.
    word::StoryReader reader(header ? "hdr" : "ftr", controlsLeft);
    const ReadStatus status = parsePart(package, *part, reader);
    if (status == ReadStatus::read) reader.fill(story);
    // A reader that found too much reports tooLarge whatever parsePart returned; the story is
    // filled only after a clean read.
    return reader.tooLarge() ? ReadStatus::tooLarge : status;
}

ReadStatus readSections(OoxmlPackage& package, const PartRelationships& relationships,
                        const std::vector<word::SectionReferences>& sections, std::size_t& controlsLeft,
                        word::Document& document)
{
    // The document's existing section serves as the first, and one is added per further w:sectPr
    // before any story is read, so header(section, index) can address each of them from 1.
    for (std::size_t i = 1; i < sections.size(); ++i)
        document.addSection();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        // For each of the three reference types the header is read first and the footer only if
        // the header read cleanly; the first status other than read ends the walk.
        for (int index = 1; index <= 3; ++index) {
            const auto i = static_cast<std::size_t>(index - 1);
            const int section = static_cast<int>(s) + 1;
            ReadStatus status = readReferencedStory(package, relationships, sections[s].headers[i], true, controlsLeft,
                                                    document.header(section, index));
            if (status == ReadStatus::read)
                status = readReferencedStory(package, relationships, sections[s].footers[i], false, controlsLeft,
                                             document.footer(section, index));
            if (status != ReadStatus::read) return status;
        }
    }
    return ReadStatus::read;
}

// A package without a settings part, or whose relationship points nowhere, simply has no
// variables.
ReadStatus readVariables(OoxmlPackage& package, const PartRelationships& relationships, word::Document& document)
{
    const auto settings = relationships.first("settings");
    if (!settings || !package.has(*settings)) return ReadStatus::read;
    NamedValues values;
    const ReadStatus status = readValues(package, *settings, ValuesPart::settings, values);
    // Too many values are refused before any is stored. Otherwise the values are applied even if
    // readValues reported a problem, and that status is returned afterwards.
    if (values.size() > PackageLimits::kMaxNamedValues) return ReadStatus::tooLarge;
    for (const auto& [name, value] : values)
        if (!name.empty()) document.Variables()->Item(name)->SetValue(value);
    return status;
}

} // namespace

// Reads in a fixed order: document parts, body, section headers and footers, variables, then
// package properties. Each step runs only while everything before it read cleanly.
ReadStatus readWordPackage(OoxmlPackage& package, word::Document& document)
{
    const DocumentParts parts = readDocumentParts(package, DocumentKind::wordProcessing);
    ReadStatus status = parts.status;
    std::size_t controlsLeft = PackageLimits::kMaxControls;
    word::StoryReader body("document", controlsLeft);
    if (status == ReadStatus::read) status = parsePart(package, parts.main, body);
    // tooLarge is checked before the parse status, so an oversized body wins over other failures,
    // and the main story is filled only after both checks pass.
    if (body.tooLarge()) return ReadStatus::tooLarge;
    if (status != ReadStatus::read) return status;
    body.fill(document.mainStory());
    status = readSections(package, parts.mainRelationships, body.sections(), controlsLeft, document);
    if (status == ReadStatus::read) status = readVariables(package, parts.mainRelationships, document);
    if (status == ReadStatus::read)
        status = readPackageProperties(package, parts.packageRelationships, document.builtIn.get(), nullptr);
    return status;
}

} // namespace mkw::sim
