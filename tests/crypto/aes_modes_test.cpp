/*
 * Checks padded AES encryption and decryption in CFB, CBC, OFB and counter modes against a Python
 * peer built on the cryptography library. Our output is a 16-byte IV followed by the cipher text
 * of the plain text padded with n bytes of value n, n being 1 to 16. The interop tests write one
 * case per line to a file, run the peer once and read its answers back in the same order, so line
 * i of the answers belongs to case i. The other tests check the padding rule, broken lengths,
 * refused key sizes, and that encryption appends and draws a new IV on each call.
 */
#include "cert_test_tools.hpp"
#include "crypto/aes_modes.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace mkw {
namespace {

using test::FromHex;
using test::Hex;
using test::PatternBytes;

// The peer's view of the four modes: CFB-128, CBC and OFB as published, and the counter mode that counts in the first
// 8 bytes only, each key-stream block being one AES block encryption of the counter.
constexpr char kPeer[] = R"PY(
import sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

def ctr(key, iv, data):
    ecb = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    hi = int.from_bytes(iv[:8], 'big')
    out = bytearray()
    for i in range(0, len(data), 16):
        block = ((hi + i // 16) % (1 << 64)).to_bytes(8, 'big') + iv[8:]
        ks = ecb.update(block)
        out += bytes(a ^ b for a, b in zip(data[i:i + 16], ks))
    return bytes(out)

def run(mode, key, iv, data, enc):
    if mode == 'ctr':
        return ctr(key, iv, data)
    m = {'cfb': modes.CFB, 'cbc': modes.CBC, 'ofb': modes.OFB}[mode](iv)
    c = Cipher(algorithms.AES(key), m)
    x = c.encryptor() if enc else c.decryptor()
    return x.update(data) + x.finalize()

for line in open(sys.argv[1]):
    op, mode, key, arg1, arg2 = line.split()
    key = bytes.fromhex(key)
    if op == 'dec':  # arg1: our output (IV and ciphertext), arg2: the expected plain text
        out = bytes.fromhex(arg1)
        padded = run(mode, key, out[:16], out[16:], False)
        n = padded[-1]
        ok = 1 <= n <= 16 and padded[-n:] == bytes([n]) * n and padded[:-n].hex() == (arg2 if arg2 != '-' else '')
        print('ok' if ok else 'bad')
    else:  # arg1: IV, arg2: plain text; prints IV and ciphertext of the padded plain text
        iv = bytes.fromhex(arg1)
        data = bytes.fromhex(arg2) if arg2 != '-' else b''
        n = 16 - len(data) % 16
        print((iv + run(mode, key, iv, data + bytes([n]) * n, True)).hex())
)PY";

// Pairs our mode with the word the peer's script uses for it.
struct ModeName {
    AesMode mode;
    const char* name;
};
constexpr ModeName kModes[] = {
    {AesMode::Cfb, "cfb"}, {AesMode::Cbc, "cbc"}, {AesMode::Ofb, "ofb"}, {AesMode::Ctr, "ctr"}};
// Lengths around the block size and beyond: 0 still yields a full padding block, 15, 16 and 17
// straddle one block, and 20000 spans many blocks.
constexpr size_t kSizes[] = {0, 1, 15, 16, 17, 100, 20000};

// The peer splits each line on whitespace, so an empty value must be written as "-", which the
// script reads as empty.
std::string HexOrDash(const Bytes& bytes)
{
    return bytes.empty() ? "-" : Hex(bytes);
}

TEST(AesModes, EncryptionMatchesThePeerForEveryModeKeySizeAndLength)
{
    test::TempFolder folder;
    std::ostringstream cases;
    int count = 0;
    for (const auto& m : kModes) {
        for (size_t keySize : {16, 32}) {
            for (size_t size : kSizes) {
                // Key and plain text are seeded from the length and the key size, so every case
                // uses different bytes.
                const Bytes key = PatternBytes(keySize, static_cast<uint32_t>(size + keySize));
                const Bytes plain = PatternBytes(size, static_cast<uint32_t>(size * 7 + 1));
                Bytes out;
                ASSERT_TRUE(AesEncryptPadded(m.mode, key.data(), key.size(), plain.data(), plain.size(), out));
                ASSERT_EQ(out.size(), AesPaddedOutputSize(size));
                // The output is the IV plus whole padded blocks: length 16 gives 16 + 2 × 16 = 48,
                // and length 0 gives 32.
                ASSERT_EQ(out.size(), 16 + (size / 16 + 1) * 16);
                cases << "dec " << m.name << ' ' << Hex(key) << ' ' << Hex(out) << ' ' << HexOrDash(plain) << '\n';
                ++count;
            }
        }
    }
    test::WriteFileText(folder / "cases.txt", cases.str());
    const std::string result = test::RunPython(folder, kPeer, "'" + (folder / "cases.txt").string() + "'");
    // One ok per case, joined by newlines, with none after the last.
    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += i ? "\nok" : "ok";
    EXPECT_EQ(result, expected);
}

TEST(AesModes, DecryptionReadsThePeersOutputIncludingACounterThatWraps)
{
    test::TempFolder folder;
    std::ostringstream cases;
    std::vector<Bytes> keys;
    std::vector<Bytes> plains;
    std::vector<AesMode> modes;
    for (const auto& m : kModes) {
        for (size_t keySize : {16, 32}) {
            for (size_t size : kSizes) {
                keys.push_back(PatternBytes(keySize, static_cast<uint32_t>(size + 3)));
                plains.push_back(PatternBytes(size, static_cast<uint32_t>(size + 5)));
                modes.push_back(m.mode);
                // The counter starts three blocks below its wrap, so long inputs cross it.
                Bytes iv = FromHex("fffffffffffffffd0123456789abcdef");
                // Only the counter mode uses the near-wrap IV; the other modes take a pattern IV
                // derived from the length.
                if (m.mode != AesMode::Ctr) iv = PatternBytes(16, static_cast<uint32_t>(size));
                cases << "enc " << m.name << ' ' << Hex(keys.back()) << ' ' << Hex(iv) << ' '
                      << HexOrDash(plains.back()) << '\n';
            }
        }
    }
    test::WriteFileText(folder / "cases.txt", cases.str());
    std::istringstream lines(test::RunPython(folder, kPeer, "'" + (folder / "cases.txt").string() + "'"));
    std::string line;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Answers come back in case order, so line i holds the IV and cipher text for keys[i] and
        // plains[i].
        ASSERT_TRUE(std::getline(lines, line));
        const Bytes peer = FromHex(line);
        // The output starts non-empty, so the equality check below shows that decryption replaces
        // its contents.
        Bytes plain{1, 2, 3};
        ASSERT_EQ(AesDecryptPadded(modes[i], keys[i].data(), keys[i].size(), peer.data(), peer.size(), plain),
                  AesDecryptStatus::Ok)
            << "case " << i;
        EXPECT_EQ(plain, plains[i]) << "case " << i;
    }
}

// A last block whose padding is not 1 to 16 equal bytes is refused, and nothing of the plain text is kept.
TEST(AesModes, PaddingIsCheckedStrictly)
{
    const Bytes key = PatternBytes(32, 9);
    const Bytes iv = PatternBytes(16, 10);
    struct Case {
        const char* last;
        AesDecryptStatus status;
        size_t plainSize;
    } cases[] = {
        {"00112233445566778899aabbccddee01", AesDecryptStatus::Ok, 31},
        {"10101010101010101010101010101010", AesDecryptStatus::Ok, 16},
        {"00112233445566778899aabbcc030303", AesDecryptStatus::Ok, 29},
        {"00112233445566778899aabbcc020303", AesDecryptStatus::BadPadding, 0},
        {"00112233445566778899aabbccddee00", AesDecryptStatus::BadPadding, 0},
        {"11111111111111111111111111111111", AesDecryptStatus::BadPadding, 0},
        {"0f101010101010101010101010101010", AesDecryptStatus::BadPadding, 0},
    };
    for (const auto& m : kModes) {
        for (const auto& c : cases) {
            // A 32-byte padded text: 16 pattern bytes followed by the last block under test. When
            // that block's last byte n is a valid padding, 32 − n bytes of plain text remain,
            // which is what plainSize states.
            Bytes padded = PatternBytes(16, 11);
            const Bytes last = FromHex(c.last);
            padded.insert(padded.end(), last.begin(), last.end());
            Bytes message = iv;
            message.resize(16 + padded.size());
            // The raw stream processes the padded text without adding padding and writes the
            // result after the IV, so AesDecryptPadded sees exactly this last block once it has
            // undone the mode.
            auto stream = NewAesStream(m.mode, key.data(), key.size(), iv.data(), true);
            ASSERT_NE(stream, nullptr);
            ASSERT_TRUE(stream->Process(padded.data(), message.data() + 16, padded.size()));
            Bytes plain;
            EXPECT_EQ(AesDecryptPadded(m.mode, key.data(), key.size(), message.data(), message.size(), plain), c.status)
                << m.name << ' ' << c.last;
            EXPECT_EQ(plain.size(), c.plainSize) << m.name << ' ' << c.last;
            if (c.status == AesDecryptStatus::Ok) {
                // On success, the plain text is a prefix of the padded text.
                EXPECT_TRUE(std::equal(plain.begin(), plain.end(), padded.begin()));
            }
        }
    }
}

TEST(AesModes, RefusesBrokenBlocksAndBadKeys)
{
    const Bytes key = PatternBytes(32, 1);
    // Lengths that are not an IV followed by whole blocks: below 16, exactly 16 with no block
    // after it, and partial blocks. The output is emptied each time.
    for (size_t size : {0, 15, 16, 31, 33, 47}) {
        const Bytes data = PatternBytes(size, 2);
        Bytes plain{9};
        EXPECT_EQ(AesDecryptPadded(AesMode::Cbc, key.data(), key.size(), data.data(), data.size(), plain),
                  AesDecryptStatus::NotWholeBlocks)
            << size;
        EXPECT_TRUE(plain.empty());
    }
    const Bytes iv(16, 0);
    // Keys of any size other than 16 and 32, including 24, are refused when the stream is made.
    for (size_t keySize : {0, 15, 24, 33}) {
        EXPECT_EQ(NewAesStream(AesMode::Ctr, key.data(), keySize, iv.data(), true), nullptr);
        EXPECT_EQ(NewAesStream(AesMode::Cfb, key.data(), keySize, iv.data(), true), nullptr);
    }
    Bytes out{7};
    // A failed encryption leaves the output as it was.
    EXPECT_FALSE(AesEncryptPadded(AesMode::Ofb, key.data(), 20, key.data(), 5, out));
    EXPECT_EQ(out, Bytes{7});
}

TEST(AesModes, EncryptionAppendsAndDrawsAFreshIv)
{
    const Bytes key = PatternBytes(16, 4);
    const Bytes plain = PatternBytes(40, 5);
    Bytes a{0xAA, 0xBB};
    Bytes b;
    ASSERT_TRUE(AesEncryptPadded(AesMode::Ctr, key.data(), key.size(), plain.data(), plain.size(), a));
    ASSERT_TRUE(AesEncryptPadded(AesMode::Ctr, key.data(), key.size(), plain.data(), plain.size(), b));
    // Encryption appends: a keeps its two bytes and then holds as many bytes as b. For 40 bytes of
    // plain text that is 16 + 48 = 64 bytes after them.
    ASSERT_EQ(a.size(), 2 + b.size());
    EXPECT_EQ(a[0], 0xAA);
    EXPECT_EQ(a[1], 0xBB);
    // Two calls with the same key and plain text must draw different IVs.
    EXPECT_NE(Bytes(a.begin() + 2, a.begin() + 18), Bytes(b.begin(), b.begin() + 16));
}

} // namespace
} // namespace mkw
