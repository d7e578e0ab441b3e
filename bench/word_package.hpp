#pragma once
// The parts of a word-processing package that the marking readers go through, for the benchmarks that make packages:
// the package relationships, the main part and its relationship to the settings part, and the settings part.

#include "sim/ooxml_properties.hpp"

#include <string>
#include <vector>

namespace mkw::bench {

// `body` is the main part's content; the settings part's start tag carries `settingsAttributes` beside the namespace,
// and the part holds `settings` (an empty part is one empty tag).
inline std::vector<sim::PackagePart> WordParts(const std::string& body, const std::string& settings,
                                               const std::string& settingsAttributes = "")
{
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return {sim::packageRelationships("word/document.xml", false, false),
            {"word/_rels/document.xml.rels", "", sim::relationshipsXml({{"settings", "settings.xml"}})},
            {"word/document.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
             std::string(sim::kXmlDeclaration) + "<w:document " + w + ">" + body + "</w:document>"},
            {"word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml",
             std::string(sim::kXmlDeclaration) + "<w:settings " + w + settingsAttributes +
                 (settings.empty() ? "/>" : ">" + settings + "</w:settings>")}};
}

} // namespace mkw::bench
