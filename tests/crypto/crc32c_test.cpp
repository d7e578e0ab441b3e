/*
 * Checks every CRC-32C entry point: the dispatched one, the table version and, where the processor
 * has the instruction, the hardware one. Each is compared against the standard check value,
 * against continuation from a running value, against each other over many lengths and alignments,
 * and against python's crc32c module run on the same random blocks.
 */
#include "crypto/crc32c.hpp"
#include "lz_test_data.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace mkw {
namespace {

using namespace lztest;

using CrcFunction = std::uint32_t (*)(std::uint32_t, const void*, std::size_t);

// The hardware entry is listed only when Crc32cHardwareAvailable reports that it can run here.
std::vector<std::pair<const char*, CrcFunction>> Implementations()
{
    std::vector<std::pair<const char*, CrcFunction>> list = {{"dispatched", &Crc32c}, {"table", &Crc32cTable}};
    if (Crc32cHardwareAvailable()) list.emplace_back("hardware", &Crc32cHardware);
    return list;
}

TEST(Crc32c, CheckValueAndContinuation)
{
    const std::string digits = "123456789";
    const Bytes data = Random(5000, 1);
    for (const auto& [name, crc] : Implementations()) {
        SCOPED_TRACE(name);
        // The well-known CRC-32C check value of the nine ASCII digits.
        EXPECT_EQ(crc(0, digits.data(), digits.size()), 0xE3069283u);
        EXPECT_EQ(crc(0, nullptr, 0), 0u);
        // An empty buffer returns the seed unchanged, even with a null pointer.
        EXPECT_EQ(crc(0x12345678, nullptr, 0), 0x12345678u);
        const std::uint32_t whole = crc(0, data.data(), data.size());
        // The first argument continues a running CRC: the CRC of a prefix, fed back as the seed
        // for the rest, gives the CRC of the whole. Splits 0 and 5000 cover an empty part on
        // either side.
        for (const std::size_t split : {0, 1, 7, 8, 100, 769, 4999, 5000}) {
            EXPECT_EQ(crc(crc(0, data.data(), split), data.data() + split, data.size() - split), whole) << split;
        }
    }
}

// Lengths around the block sizes of the interleaved hardware path, at every alignment.
TEST(Crc32c, TableAndHardwareAgree)
{
    if (!Crc32cHardwareAvailable()) GTEST_SKIP() << "no CRC-32C instruction on this processor";
    // 36964 bytes cover the longest length, 29999 from gen() % 30000 or 25349 among the listed
    // ones, even at offset 7.
    const Bytes data = Random(3 * 4096 * 3 + 100, 2);
    std::mt19937 gen(3);
    std::vector<std::size_t> lengths = {0, 1, 7, 8, 9, 767, 768, 769, 12287, 12288, 12289, 13056, 24576 + 768 + 5};
    for (int i = 0; i < 200; ++i)
        lengths.push_back(gen() % 30000);
    for (const std::size_t len : lengths) {
        for (std::size_t offset = 0; offset < 8; ++offset) {
            // A fresh random seed for each case, so nonzero seeds are compared too.
            const std::uint32_t seed = gen();
            ASSERT_EQ(Crc32cHardware(seed, data.data() + offset, len), Crc32cTable(seed, data.data() + offset, len))
                << "length " << len << ", offset " << offset;
        }
    }
}

// python3's crc32c module is the independent oracle.
TEST(Crc32c, AgreesWithPython)
{
    if (std::system("/usr/bin/python3 -c 'import crc32c' 2>/dev/null") != 0) GTEST_SKIP() << "no python3 crc32c";
    // mkdtemp replaces the XXXXXX in place, which is why pattern holds a writable copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "mkw_crc32c_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::vector<std::size_t> lengths = {0, 1, 3, 8, 100, 1000, 12289, 65536, 100003};
    std::vector<Bytes> blocks;
    std::vector<std::uint32_t> seeds;
    std::ostringstream args;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        blocks.push_back(Random(lengths[i], static_cast<std::uint32_t>(100 + i)));
        // Even indices start from 0 and odd ones from a nonzero seed, which python receives as its
        // starting value.
        seeds.push_back(i % 2 == 0 ? 0u : 0x9E3779B9u * static_cast<std::uint32_t>(i));
        std::ofstream(folder / std::to_string(i), std::ios::binary)
            .write(reinterpret_cast<const char*>(blocks[i].data()), static_cast<std::streamsize>(blocks[i].size()));
        args << ' ' << seeds[i];
    }
    // The script reads block i from the file named i and prints its CRC in decimal, one per line,
    // in argument order.
    const std::string command = "/usr/bin/python3 -c 'import crc32c, sys\n"
                                "for i, seed in enumerate(sys.argv[2:]):\n"
                                "    print(crc32c.crc32c(open(sys.argv[1] + \"/\" + str(i), \"rb\").read(), "
                                "int(seed)))' " +
                                folder.string() + args.str();
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint32_t> expected;
    unsigned long value;
    // fscanf stops at the first non-number; the count check below catches a script that failed
    // part way.
    while (std::fscanf(pipe, "%lu", &value) == 1)
        expected.push_back(static_cast<std::uint32_t>(value));
    pclose(pipe);
    std::filesystem::remove_all(folder);

    ASSERT_EQ(expected.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (const auto& [name, crc] : Implementations()) {
            EXPECT_EQ(crc(seeds[i], blocks[i].data(), blocks[i].size()), expected[i])
                << name << ", " << blocks[i].size() << " bytes";
        }
    }
}

} // namespace
} // namespace mkw
