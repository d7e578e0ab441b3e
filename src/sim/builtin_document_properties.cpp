/*
 * Builds a new collection of the host's built-in document properties, each with an empty value, so
 * index 1 reaches Title and index 30 reaches CharactersWithSpaces. Each call gives a separate
 * collection, so documents never share values.
 */
#include "sim/builtin_document_properties.hpp"

namespace mkw::sim {

std::shared_ptr<DocumentProperties> newBuiltInDocumentProperties()
{
    return std::make_shared<DocumentProperties>(std::initializer_list<const char*>{
        "Title",         "Subject",  "Author",       "Keywords",        "Comments",      "Template",
        "LastAuthor",    "Revision", "AppName",      "TimeLastPrinted", "TimeCreated",   "TimeLastSaved",
        "TotalEditTime", "Pages",    "Words",        "Characters",      "Security",      "Category",
        "Format",        "Manager",  "Company",      "Bytes",           "Lines",         "Paragraphs",
        "Slides",        "Notes",    "HiddenSlides", "MultimediaClips", "HyperlinkBase", "CharactersWithSpaces"});
}

} // namespace mkw::sim
