/*
 * Checks the property collection in both of its modes. An empty collection takes custom properties
 * through Add, once per name with names compared ignoring case, and refuses linked ones; a
 * collection built from a list of names holds a fixed set reached by 1-based index or by name.
 * Item raises ComError for an unknown name or an index outside 1..Count.
 */
#include "platform/com.hpp"
#include "sim/document_properties.hpp"

#include <gtest/gtest.h>

namespace mkw::sim {
namespace {

TEST(DocumentProperties, CustomPropertiesAreAddedOnceAndFoundByNameInAnyCase)
{
    DocumentProperties properties;
    // An unknown name raises rather than giving null.
    EXPECT_THROW(properties.Item("Marking"), platform::ComError);
    properties.Add("Marking", false, platform::msoPropertyTypeString, "");
    properties.Item("MARKING")->SetValue("{\"a\":1}");
    EXPECT_EQ(properties.Item("marking")->Value(), "{\"a\":1}");
    EXPECT_THROW(properties.Add("marking", false, platform::msoPropertyTypeString, ""), platform::ComError);
    // A linked property is refused without being added, so Count stays 1.
    EXPECT_THROW(properties.Add("Linked", true, platform::msoPropertyTypeString, ""), platform::ComError);
    EXPECT_EQ(properties.Count(), 1);
}

TEST(DocumentProperties, BuiltInSetIsReachedByOneBasedIndex)
{
    DocumentProperties properties{"Title", "Subject"};
    // Index 2 is the second name in the list, Subject.
    properties.Item(2)->SetValue("Budget");
    EXPECT_EQ(properties.Item("Subject")->Value(), "Budget");
    EXPECT_THROW(properties.Item(0), platform::ComError);
    EXPECT_THROW(properties.Item(3), platform::ComError);
}

} // namespace
} // namespace mkw::sim
