// The loader's cost over files of many differently named entries, as a multiple of parsing the same bytes: every
// check of repeated names and unknown codes meets each entry a bounded number of times, so the multiple stays small
// however many entries the file holds. Measured in the thread's processor time, the cheapest of three runs of each.
#include "addin/config/large_configurations.hpp"
#include "addin/config/loader.hpp"
#include "addin/config/state_fixture.hpp"
#include "support/test_files.hpp"

#include "json/parser.hpp"
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

template <typename Run> double cheapestSeconds(Run run)
{
    double cheapest = 1e9;
    for (int i = 0; i < 3; ++i) {
        timespec start{}, end{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        run();
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        cheapest = std::min(cheapest, static_cast<double>(end.tv_sec - start.tv_sec) +
                                          static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9);
    }
    return cheapest;
}

TEST(ConfigLoaderCost, IsASmallMultipleOfParsingTheFile)
{
    const std::string example = test::readFile(MKW_SOURCE_DIR "/examples/markwarden.json");
    for (const auto& large : test::largeConfigurations()) {
        SCOPED_TRACE(large.kind);
        const std::string bytes = large.make(example, 512 * 1024);
        const double parse = cheapestSeconds([&] { json::parse_file_bytes(bytes); });
        test::ConfigState state;
        NoRibbon ribbon;
        ConfigTargets targets = state.targetsWith(ribbon, [](const std::string&) {});
        const double load = cheapestSeconds([&] { loadConfigurationBytes(bytes, targets); });
        // Some ten times in a correct build; checks that compare every entry with every other cost hundreds.
        EXPECT_LT(load, 40 * parse) << load / parse << " times the parse";
    }
}

} // namespace
} // namespace mkw::addin
