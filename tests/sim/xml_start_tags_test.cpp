// Counting the attributes of start tags before an XML parser sees them: what counts (attributes, namespace
// declarations in all), what does not (quoted values, comments, CDATA sections, processing instructions), in every
// encoding a part may have, and in chunks of any size.

#include "sim/xml_start_tags.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

std::string attributes(std::size_t count, const std::string& prefix = "a")
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += " " + prefix + std::to_string(i) + "='x'";
    return text;
}

std::string utf16(const std::string& ascii, bool littleEndian)
{
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

bool accepted(const std::string& xml, std::size_t chunk)
{
    XmlStartTags tags;
    bool ok = true;
    for (std::size_t at = 0; at < xml.size() && ok; at += chunk)
        ok = tags.feed(std::string_view(xml).substr(at, chunk));
    return ok;
}

TEST(XmlStartTags, RefusesATagWithTooManyAttributesOrAPartWithTooManyDeclarations)
{
    constexpr std::size_t kMax = XmlStartTags::kMaxAttributesPerTag;
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string manyElements = "<r>";
    for (int i = 0; i < 1000; ++i)
        manyElements += "<e" + attributes(kMax) + "/>";
    manyElements += "</r>";
    struct Case {
        std::string xml;
        bool accepted;
    } cases[] = {
        {declaration + "<r" + attributes(kMax) + "/>", true},
        {declaration + "<r" + attributes(kMax + 1) + "/>", false},
        {"<r" + attributes(kMax + 1, "xmlns:p") + "/>", false},
        {manyElements, true}, // the limit is per tag
        // Declarations in all: half the limit on each of three nested elements.
        {"<a" + attributes(kMax / 2, "xmlns:p") + "><b" + attributes(kMax / 2, "xmlns:q") + "/></a>", true},
        {"<a" + attributes(kMax / 2, "xmlns:p") + "><b" + attributes(kMax / 2, "xmlns:q") + "><c xmlns='u'/></b></a>",
         false},
        // Not attributes: "=" and ">" inside values, comments, CDATA sections, processing instructions, text.
        {"<r a='" + std::string(kMax * 2, '=') + ">' b=\"'='\"/>", true},
        {"<r><!-- " + attributes(kMax * 2) + " --></r>", true},
        {"<r><![CDATA[<x" + attributes(kMax * 2) + "/>]]]></r>", true},
        {"<?pi" + attributes(kMax * 2) + "?><r/>", true},
        {"<r>" + std::string(kMax * 2, '=') + "</r>", true},
        // Refused whatever it holds: a document type declaration, markup XML does not know.
        {"<!DOCTYPE r><r/>", false},
        {"<!ELEMENT r ANY><r/>", false},
        // Encodings: UTF-16 of both byte orders is counted as well; UTF-32 and EBCDIC are refused.
        {utf16("<r" + attributes(kMax) + "/>", true), true},
        {utf16("<r" + attributes(kMax + 1) + "/>", true), false},
        {utf16("<r" + attributes(kMax + 1) + "/>", false), false},
        {std::string("<\0?\0", 4) + utf16("xml?><r" + attributes(kMax + 1) + "/>", true).substr(2), false},
        {std::string("\xFF\xFE\0\0<\0\0\0", 8), false},
        {std::string("\0\0\0<", 4), false},
        {"\x4C\x6F\xA7\x94", false},
        {"\xEF\xBB\xBF<r" + attributes(kMax + 1) + "/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.substr(0, 60));
        for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, c.xml.size()})
            EXPECT_EQ(accepted(c.xml, chunk), c.accepted) << chunk;
    }
}

} // namespace
} // namespace mkw::sim
