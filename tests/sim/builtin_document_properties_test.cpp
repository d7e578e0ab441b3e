#include "platform/com.hpp"
#include "sim/excel_app.hpp"
#include "sim/word_app.hpp"

#include <gtest/gtest.h>

namespace {

// The built-in properties of a new document and of a new workbook: by index, as the document-properties dialog
// reaches them, each document with its own set.
TEST(BuiltInDocumentProperties, NewDocumentsAndWorkbooksCarryTheSetInIndexOrder)
{
    mkw::sim::word::Application word;
    mkw::sim::excel::Application excel;
    auto first = word.newDocument("A")->BuiltInDocumentProperties();
    auto second = word.newDocument("B")->BuiltInDocumentProperties();
    auto book = excel.newWorkbook("C")->BuiltInDocumentProperties();
    const std::pair<int, const char*> named[] = {{1, "Title"},    {2, "Subject"},    {3, "Author"},    {4, "Keywords"},
                                                 {5, "Comments"}, {7, "LastAuthor"}, {18, "Category"}, {19, "Format"},
                                                 {20, "Manager"}, {21, "Company"}};
    for (const auto& set : {first, book}) {
        EXPECT_EQ(set->Count(), 30);
        for (const auto& [index, name] : named) {
            EXPECT_EQ(set->Item(index)->Name(), name);
            EXPECT_EQ(set->Item(index)->Value(), "");
        }
    }
    first->Item("lastauthor")->SetValue("Ann");
    EXPECT_EQ(first->Item(7)->Value(), "Ann");
    EXPECT_EQ(second->Item(7)->Value(), "");
    EXPECT_THROW(book->Item(31), mkw::platform::ComError);
}

} // namespace
