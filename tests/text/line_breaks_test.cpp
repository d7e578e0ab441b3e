#include "text/line_breaks.hpp"

#include <gtest/gtest.h>

namespace mkw::text {
namespace {

// CR LF, a lone CR and a lone LF are one break each; LF CR is two.
TEST(LineBreaks, EachKindBreaksOneLine)
{
    using Pieces = std::vector<std::string_view>;
    const struct {
        std::string_view text;
        Pieces pieces;
        std::string_view unixText;
    } cases[] = {
        {"", {""}, ""},
        {"one", {"one"}, "one"},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, "a\nb\nc\nd"},
        {"a\n\rb", {"a", "", "b"}, "a\n\nb"},
        {"ends\r\n", {"ends", ""}, "ends\n"},
        {"\r\r\n\n", {"", "", "", ""}, "\n\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitAtLineBreaks(c.text), c.pieces) << c.text;
        EXPECT_EQ(withLineEnds(c.text, "\n"), c.unixText) << c.text;
    }
    EXPECT_EQ(withLineEnds("a\nb\rc", "\r\n"), "a\r\nb\r\nc");
}

} // namespace
} // namespace mkw::text
