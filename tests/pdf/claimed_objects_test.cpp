// Counting the objects a PDF's cross-reference sections claim, from its bytes: every /Size and /Index wherever it
// stands and however it is spelt; counts given by reference are uncountable.

#include "pdf/claimed_objects.hpp"

#include <gtest/gtest.h>

namespace mkw::pdf {
namespace {

struct Counted {
    std::uint64_t total;
    bool uncountable;
    bool operator==(const Counted&) const = default;
};

Counted count(std::string_view bytes, std::size_t chunk)
{
    ClaimedObjects claims;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        claims.feed(bytes.substr(at, chunk));
    claims.finish();
    return {claims.total(), claims.uncountable()};
}

TEST(ClaimedObjects, CountsEverySizeAndIndexHoweverWritten)
{
    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 62;
    struct Case {
        std::string bytes;
        Counted counted;
    } cases[] = {
        {"trailer\n<< /Size 12 /Root 1 0 R >>", {12, false}},
        {"<< /Type /XRef /Size 3000000 /W [1 4 2] /Root 1 0 R >>", {3000000, false}},
        {"<</Type/XRef/Index[0 5 100 7]/Size 107>>", {119, false}},
        {"/S#69ze 99 /#49#6E#64#65#78 [1 2]", {101, false}},
        {"/Size%a comment /Size 1000\n 42", {42, false}},
        {"/Size 5 /Size 6 /Size 5 0 obj", {16, false}},
        {"(a string /Size 50) % a comment /Size 60\n", {110, false}},
        {"/Size 5.5 /Size -5 /Size +7", {12, false}},
        {"/Size 99999999999999999999999999 /Size 1", {kSaturated, false}},
        {"/Size\n8", {8, false}},
        // Not a count: a sampled function's sizes, other names, no number.
        {"/Size [2 2] /Sizes 5 /size 5 /Size /Index /Index (5) /Index", {0, false}},
        // Counts that only the reading could tell.
        {"/Size 7 0 R", {7, true}},
        {"/Size 7 0\n%\nR", {7, true}},
        {"/Index 7 0 R", {0, true}},
        {"/Index [0 5 0 R]", {5, true}},
        {"/Index [0 5 /Foo]", {5, true}},
        {"/Index [0 5 [1 2]]", {5, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(count(c.bytes, c.bytes.size()), c.counted);
        EXPECT_EQ(count(c.bytes, 1), c.counted) << "fed a byte at a time";
    }
}

TEST(ClaimedObjects, BinaryDataBetweenCountsChangesNothing)
{
    std::string bytes = "/Size 3 stream\n";
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 131) % 256);
    bytes += "\nendstream /Index [0 4]";
    EXPECT_EQ(count(bytes, 7).total, 7u);
}

} // namespace
} // namespace mkw::pdf
