/*
 * Checks the anti-forensic split and merge. A secret is split into random stripes plus a last
 * block, and must be merged back both by an independent python script and by AFMerge. Merges must
 * refuse lengths that are not a whole number of blocks, and two splits of one secret must differ.
 */
#include "cert_test_tools.hpp"
#include "crypto/anti_forensic.hpp"

#include <gtest/gtest.h>

namespace mkw {
namespace {

// The peer's merge: d starts at zero, d = diffuse(d ^ block k) for every block but the last, secret = last ^ d;
// diffuse hashes each 32-byte slice j as SHA-256(j big-endian, 4 bytes || slice).
constexpr char kPeerMerge[] = R"PY(
import hashlib, sys
n = int(sys.argv[1]); split = bytes.fromhex(open(sys.argv[2]).read())
def diffuse(x):
    out = b''
    for j in range(0, len(x), 32):
        s = x[j:j + 32]
        out += hashlib.sha256((j // 32).to_bytes(4, 'big') + s).digest()[:len(s)]
    return out
d = bytes(n)
blocks = [split[i:i + n] for i in range(0, len(split), n)]
for b in blocks[:-1]:
    d = diffuse(bytes(a ^ c for a, c in zip(d, b)))
print(bytes(a ^ c for a, c in zip(blocks[-1], d)).hex())
)PY";

// The split holds stripes + 1 blocks of n bytes: n = 40 with 64 stripes gives 65 · 40 = 2600
// bytes. With 0 stripes the peer loops over no blocks, d stays zero, and the split must be the
// secret itself.
TEST(AntiForensic, SplitIsMergedByThePeerAndByUs)
{
    test::TempFolder folder;
    // 40 is not a multiple of 32, so diffuse's last slice is 8 bytes and its hash is cut to 8
    // bytes; 16 is shorter than one slice.
    for (size_t n : {32, 40, 16}) {
        for (int stripes : {0, 1, 64}) {
            // The seed depends on both n and stripes, so no two cases share a secret.
            const Bytes secret = test::PatternBytes(n, static_cast<uint32_t>(n + stripes));
            Bytes split;
            ASSERT_TRUE(AFSplit(secret.data(), n, stripes, split));
            ASSERT_EQ(split.size(), (stripes + 1) * n);
            if (stripes == 0) {
                EXPECT_EQ(split, secret);
            }
            // The path is wrapped in single quotes because RunPython hands its arguments to the
            // shell.
            test::WriteFileText(folder / "split.hex", test::Hex(split));
            EXPECT_EQ(
                test::RunPython(folder, kPeerMerge, std::to_string(n) + " '" + (folder / "split.hex").string() + "'"),
                test::Hex(secret));
            Bytes merged(n);
            ASSERT_TRUE(AFMerge(split.data(), split.size(), merged.data(), n));
            EXPECT_EQ(merged, secret);
        }
    }
}

TEST(AntiForensic, MergeNeedsAWholeNumberOfBlocks)
{
    // With no earlier blocks, d stays zero, so merging one 32-byte block gives that block back as
    // the key.
    const Bytes block = test::PatternBytes(65 * 32, 3);
    uint8_t key[32] = {};
    EXPECT_TRUE(AFMerge(block.data(), 65 * 32, key, 32));
    EXPECT_TRUE(AFMerge(block.data(), 32, key, 32));
    EXPECT_EQ(Bytes(key, key + 32), Bytes(block.begin(), block.begin() + 32));
    // A length that is not a positive multiple of the key size, or a null input, is refused.
    EXPECT_FALSE(AFMerge(block.data(), 33, key, 32));
    EXPECT_FALSE(AFMerge(block.data(), 0, key, 32));
    EXPECT_FALSE(AFMerge(nullptr, 64, key, 32));
    // The output starts with one byte, so the test sees a refused split clear it.
    Bytes out{1};
    EXPECT_FALSE(AFSplit(key, 32, -1, out));
    EXPECT_TRUE(out.empty());
}

// The stripes come from fresh randomness rather than from the secret, so equal inputs give
// different splits.
TEST(AntiForensic, StripesAreFreshEachTime)
{
    const Bytes secret = test::PatternBytes(32, 5);
    Bytes a;
    Bytes b;
    ASSERT_TRUE(AFSplit(secret.data(), 32, 4, a));
    ASSERT_TRUE(AFSplit(secret.data(), 32, 4, b));
    EXPECT_NE(a, b);
}

} // namespace
} // namespace mkw
