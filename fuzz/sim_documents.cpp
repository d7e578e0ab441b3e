// Document files are outside input: an attachment anyone may send. Any bytes, taken as a file of each kind, either
// read or say why not, never reading outside them, and give values only when read; the parsers beneath take the same
// bytes as a part (values, relationships, content types), a relationship's target, a property-set stream, a FIB and a
// variables table.
#include "sim/document_file_reader.hpp"
#include "sim/ole2_property_set.hpp"
#include "sim/ole2_word_variables.hpp"
#include "sim/ooxml_parts.hpp"
#include "sim/ooxml_relationships.hpp"
#include "sim/xml_part_parser.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// libgsf 1.14.50 loses the directory entries it had read when gsf_infile_msole_new refuses some damaged compound
// files: a fault of the library, not of the reader, which releases every object libgsf hands it (the tests show that
// on sound files). The leak checker's quick stack walk stops inside GLib, which libgsf allocates with and nothing
// else here uses, so the suppression names GLib.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::sim;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const DocumentKind kind :
         {DocumentKind::wordProcessing, DocumentKind::spreadsheet, DocumentKind::presentation}) {
        const DocumentValues read = readDocumentValues(bytes, kind);
        if (read.status != ReadStatus::read && !read.values.empty()) std::abort();
    }
    readValuesPart(ValuesPart::settings, bytes);
    readValuesPart(ValuesPart::customProperties, bytes);
    RelationshipsHandler relationships("word/document.xml");
    ContentTypesHandler contentTypes("word/document.xml");
    for (XmlPartHandler* handler :
         {static_cast<XmlPartHandler*>(&relationships), static_cast<XmlPartHandler*>(&contentTypes)}) {
        XmlPartParser parser(*handler);
        if (parser.feed(bytes)) parser.finish();
    }
    // A target resolves to a part of the package: a path without empty, "." or ".." segments.
    for (const RelationshipType type :
         {RelationshipType::officeDocument, RelationshipType::settings, RelationshipType::customProperties}) {
        const std::string target = relationships.first(type).value_or("");
        for (std::size_t start = 0; !target.empty() && start <= target.size();) {
            const std::size_t end = std::min(target.find('/', start), target.size());
            const std::string_view segment = std::string_view(target).substr(start, end - start);
            if (segment.empty() || segment == "." || segment == "..") std::abort();
            start = end + 1;
        }
    }
    contentTypes.contentType();
    readUserDefinedProperties(bytes);
    if (const auto info = readWordFileInfo(bytes);
        info && info->tableStream != "0Table" && info->tableStream != "1Table")
        std::abort();
    readWordVariables(bytes);
    return 0;
}
