#pragma once
// The named text values documents carry in their package: the word processor's document variables and the custom
// document properties of all three document formats.

#include <string>
#include <utility>
#include <vector>

namespace mkw::sim {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

// The document variables of a word-processing package's settings part ("word/settings.xml"), in part order.
// Throws OoxmlError when the part is not well-formed XML.
NamedValues readDocumentVariables(const std::string& settingsXml);
// The custom properties of the custom-properties part ("docProps/custom.xml"): each property's name and the text of
// its value element, in part order. Throws OoxmlError when the part is not well-formed XML.
NamedValues readCustomProperties(const std::string& customXml);

} // namespace mkw::sim
