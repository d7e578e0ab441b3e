/*
 * Checks SHA-256, MD5, HMAC-SHA256 and PBKDF2-HMAC-SHA256 against python's hashlib and hmac, the
 * ECIES key derivation against a single HMAC and against PBKDF2, and the hex text helpers. The
 * python check writes one case per line to a file, runs kPeer once over it, and compares its
 * output lines in order with the strings gathered in ours.
 */
#include "cert_test_tools.hpp"
#include "crypto/digest.hpp"
#include "crypto/ecies_kdf.hpp"
#include "crypto/secret_bytes.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw {
namespace {

using test::Hex;
using test::PatternBytes;

template <size_t N> std::string HexOf(const std::array<uint8_t, N>& a)
{
    return Hex(Bytes(a.begin(), a.end()));
}

// Each input line is a verb followed by hex fields. A hash line prints two digests on one output
// line, matching the single string ours holds for it, and the last branch raises an iteration
// count below 1 to 1.
constexpr char kPeer[] = R"PY(
import hashlib, hmac, sys
for line in open(sys.argv[1]):
    f = line.split()
    b = lambda s: b'' if s == '-' else bytes.fromhex(s)
    if f[0] == 'hash':
        d = b(f[1])
        print(hashlib.sha256(d).hexdigest(), hashlib.md5(d).hexdigest())
    elif f[0] == 'hmac':
        print(hmac.new(b(f[1]), b(f[2]), 'sha256').hexdigest())
    else:
        print(hashlib.pbkdf2_hmac('sha256', b(f[1]), b(f[2]), max(1, int(f[3])), 32).hex())
)PY";

// An empty field would vanish in python's split, so it is written as '-', which the script reads
// back as empty bytes.
std::string HexOrDash(const Bytes& b)
{
    return b.empty() ? "-" : Hex(b);
}

TEST(Digest, HashesHmacAndPbkdf2MatchPython)
{
    test::TempFolder folder;
    std::ostringstream cases;
    std::vector<std::string> ours;
    for (size_t size : {0, 1, 55, 64, 1000}) {
        const Bytes data = PatternBytes(size, static_cast<uint32_t>(size));
        cases << "hash " << HexOrDash(data) << '\n';
        ours.push_back(HexOf(Sha256(data.data(), data.size())) + ' ' + HexOf(Md5(data.data(), data.size())));
        const Bytes key = PatternBytes(size % 100 + 1, 3);
        cases << "hmac " << Hex(key) << ' ' << HexOrDash(data) << '\n';
        ours.push_back(HexOf(HmacSha256(key.data(), key.size(), data.data(), data.size())));
    }
    // -5 and 0 rounds are compared with python's single round, so both must act as one round; -5
    // also uses an empty password.
    for (int rounds : {-5, 0, 1, 2, 1000}) {
        const Bytes password = PatternBytes(rounds < 0 ? 0 : 12, 6);
        const Bytes salt = PatternBytes(16, 7);
        std::array<uint8_t, 32> out{};
        ASSERT_TRUE(Pbkdf2HmacSha256(password.data(), password.size(), salt.data(), salt.size(), rounds, out.data()));
        cases << "pbkdf2 " << HexOrDash(password) << ' ' << Hex(salt) << ' ' << rounds << '\n';
        ours.push_back(HexOf(out));
    }
    test::WriteFileText(folder / "cases.txt", cases.str());
    std::istringstream peer(test::RunPython(folder, kPeer, "'" + (folder / "cases.txt").string() + "'"));
    std::string line;
    for (const auto& mine : ours) {
        ASSERT_TRUE(std::getline(peer, line));
        EXPECT_EQ(mine, line);
    }
}

// Derive is PBKDF2 with one block: U1 = HMAC(secret, salt || 00 00 00 01), and later rounds fold in.
TEST(Digest, EciesDeriveUsesTheSaltOrItsDefault)
{
    const Bytes secret = PatternBytes(32, 8);
    std::array<uint8_t, 32> derived{};
    for (int rounds : {-1, 0, 1}) {
        // Rounds -1, 0 and 1 all give only the first PBKDF2 block: one HMAC over the salt and the
        // block counter 1.
        ASSERT_TRUE(EciesDerive(secret.data(), "salt", kEciesKdfDefaultSalt, rounds, derived.data()));
        const std::string block = std::string("salt") + std::string("\0\0\0\1", 4);
        EXPECT_EQ(derived, HmacSha256(secret.data(), 32, block.data(), block.size()));
    }
    std::array<uint8_t, 32> viaDefault{};
    std::array<uint8_t, 32> explicitSalt{};
    // An empty salt falls back to the default passed as the third argument; with it, 143 rounds
    // match PBKDF2 over the same four-byte salt.
    ASSERT_TRUE(EciesDerive(secret.data(), "", kEciesMacDefaultSalt, 143, viaDefault.data()));
    ASSERT_TRUE(EciesDerive(secret.data(), kEciesMacDefaultSalt, kEciesKdfDefaultSalt, 143, explicitSalt.data()));
    EXPECT_EQ(viaDefault, explicitSalt);
    std::array<uint8_t, 32> pbkdf2{};
    ASSERT_TRUE(Pbkdf2HmacSha256(secret.data(), 32, "emac", 4, 143, pbkdf2.data()));
    EXPECT_EQ(viaDefault, pbkdf2);
    EXPECT_STRNE(kEciesKdfDefaultSalt, kEciesMacDefaultSalt);
}

TEST(Digest, HexTextBothWays)
{
    const uint8_t bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    EXPECT_EQ(HexLower(bytes, 4), "001fa0ff");
    EXPECT_EQ(HexUpper(bytes, 4), "001FA0FF");
    uint8_t out[4] = {};
    // Only 2 x 4 characters are read, so trailing text is ignored, and hex digits of either case
    // are accepted.
    EXPECT_TRUE(HexToBytes("001FA0ffzz", out, 4));
    EXPECT_EQ(Bytes(out, out + 4), Bytes(bytes, bytes + 4));
    // Too few digits, or a non-hex character within the first eight, fails.
    EXPECT_FALSE(HexToBytes("001FA0f", out, 4));
    EXPECT_FALSE(HexToBytes("001FA0fg", out, 4));
}

} // namespace
} // namespace mkw
