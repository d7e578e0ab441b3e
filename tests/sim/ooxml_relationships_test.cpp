// Where the relationships of a package lead: targets relative to the part they belong to or absolute, their escapes
// decoded, never outside the package; and each part's relationships part.

#include "sim/ooxml_relationships.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

TEST(OoxmlRelationships, TargetsResolveWithinThePackage)
{
    struct Case {
        const char* source;
        const char* target;
        std::optional<std::string> part;
    } cases[] = {
        {"word/document.xml", "settings.xml", "word/settings.xml"},
        {"", "word/document.xml", "word/document.xml"},
        {"", "./docProps/custom.xml", "docProps/custom.xml"},
        {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "/word/x.xml", "word/x.xml"},
        {"word/document.xml", "a%20b.xml", "word/a b.xml"},
        {"word/document.xml", "x.xml#part", "word/x.xml"},
        {"word/document.xml", "../../x.xml", std::nullopt},
        {"word/document.xml", "%2E%2E/%2E%2E/x.xml", std::nullopt}, // escapes are decoded before the path is read
        {"", "../x.xml", std::nullopt},
        {"", "", std::nullopt},
        {"", "/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_EQ(resolveTarget(c.source, c.target), c.part);
    }
    EXPECT_EQ(relationshipsPartName("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(relationshipsPartName(""), "_rels/.rels");
}

} // namespace
} // namespace mkw::sim
