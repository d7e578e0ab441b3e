/*
 * Tests private-key certificates: creation with and without an authority, the base64 stream forms,
 * encrypted key files whose key is split into stripes, split-file output and source-text output.
 * One self-signed key is made once for the suite and shared by every test, and each test has its
 * own temporary folder. Outside tools check the file layout: a 16-byte magic, the salt masked with
 * that magic, a 16-byte IV, then the AES-256-CFB ciphertext of the padded stream. Python's
 * cryptography package builds a mixed key file, and openssl with python opens a key file from
 * these parts.
 */
#include "cert_test_tools.hpp"
#include "crypto/base64.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_checks.hpp"
#include "crypto/ecc_date.hpp"
#include "crypto/ecc_exception.hpp"

#include <cstring>
#include <gtest/gtest.h>

namespace mkw {
namespace {

constexpr int kRounds = 50; // the system uses 61234; the format does not depend on it

class EccCertificateSecret : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made once for the whole suite; every test reads this one key.
        key_ = new TECCCertificateSecret(TECCCertificateSecret::CreateNew(nullptr, "bob@example.org", 0, 0, true));
    }
    static void TearDownTestSuite() { delete key_; }
    static TECCCertificateSecret* key_;
    // A member, so each test writes into its own folder.
    test::TempFolder folder_;
};
TECCCertificateSecret* EccCertificateSecret::key_ = nullptr;

TEST_F(EccCertificateSecret, CreateNewSelfSigned)
{
    const TECCCertificateContent& c = key_->Content();
    EXPECT_TRUE(ContentIsValid(c));
    EXPECT_TRUE(ContentIsSelfSigned(c));
    EXPECT_EQ(key_->AuthoritySerial(), key_->Serial());
    // Zero days of validity leave both dates at 0, while the issue date is today.
    EXPECT_EQ(c.Signed.ValidityStart, 0);
    EXPECT_EQ(c.Signed.ValidityEnd, 0);
    EXPECT_EQ(c.Signed.IssueDate, EccDateNow());
    EXPECT_TRUE(key_->HasSecret());
    const auto signedBytes = c.Signed.Bytes();
    EXPECT_TRUE(ecdsa_verify(c.Signed.PublicKey, Sha256(signedBytes.data(), signedBytes.size()), c.Signature));

    const auto year = TECCCertificateSecret::CreateNew(nullptr, "", 365, 0, false);
    EXPECT_EQ(year.Content().Signed.ValidityStart, EccDateNow());
    EXPECT_EQ(year.Content().Signed.ValidityEnd, EccDateNow() + 365);
    EXPECT_NE(year.Issuer(), ""); // random issuer bytes

    // An end past the last writable day is clamped to it instead of wrapping round.
    const double lateStart = 42583.0 + 65000.0;
    // lateStart is stored as day 65000, that is 42583 below the date given; 65000 + 1000 would
    // pass 65535, so the end stays at 65535.
    const auto late = TECCCertificateSecret::CreateNew(nullptr, "x", 1000, lateStart, true);
    EXPECT_EQ(late.Content().Signed.ValidityStart, 65000);
    EXPECT_EQ(late.Content().Signed.ValidityEnd, 65535);

    // A child signed by an authority carries the authority's serial and verifies under the
    // authority's public key, not its own.
    const auto child = TECCCertificateSecret::CreateNew(key_, "child", 0, 0, true);
    EXPECT_FALSE(ContentIsSelfSigned(child.Content()));
    EXPECT_EQ(child.AuthoritySerial(), key_->Serial());
    const auto childSigned = child.Content().Signed.Bytes();
    EXPECT_TRUE(ecdsa_verify(key_->Content().Signed.PublicKey, Sha256(childSigned.data(), childSigned.size()),
                             child.Content().Signature));

    // The stream form of a private-key certificate carries the key unsplit; the public form none.
    Bytes stream;
    ASSERT_TRUE(Base64Decode(const_cast<TECCCertificateSecret*>(key_)->ToBase64(), stream));
    // The stream is 177 bytes of certificate followed by the 32-byte private key, which
    // CreateFromBase64 reads back; the public stream lacks the key, so loading it throws.
    ASSERT_EQ(stream.size(), 177u + 32u);
    EXPECT_EQ(Bytes(stream.begin() + 177, stream.end()), Bytes(key_->PrivateKey().begin(), key_->PrivateKey().end()));
    EXPECT_EQ(TECCCertificateSecret::CreateFromBase64(key_->ToBase64()).PrivateKey(), key_->PrivateKey());
    EXPECT_THROW((void)TECCCertificateSecret::CreateFromBase64(key_->PublicToBase64()), EECCException);

    // The stream of one certificate carrying another's key does not load.
    TECCCertificateSecret other = TECCCertificateSecret::CreateNew(nullptr, "x", 0, 0, false);
    // Overwrites the last 32 bytes, the key, with another certificate's key.
    std::copy(other.PrivateKey().begin(), other.PrivateKey().end(), stream.end() - 32);
    TECCCertificateSecret mixed;
    EXPECT_FALSE(mixed.FromBase64(Base64Encode(stream)));
    EXPECT_FALSE(mixed.HasSecret());
    // A certificate without key makes no key file.
    TECCCertificateSecret publicOnly;
    publicOnly.SetContent(key_->Content());
    // Without a private key, neither a binary nor a file is written.
    EXPECT_TRUE(publicOnly.SaveToSecureBinary("pw", 64, 1).empty());
    EXPECT_FALSE(publicOnly.SaveToSecureFile("pw", folder_.path().string(), 64, 1));
}

TEST_F(EccCertificateSecret, KeyFileSizesAndRoundTrip)
{
    const Bytes binary = key_->SaveToSecureBinary("pw", 64, kRounds);
    // 2320 is the 48-byte head plus the ciphertext of the 2257-byte stream (177 + 65 x 32 for 64
    // stripes), padded to 2272; the final true gives a form 16 bytes shorter that still loads.
    EXPECT_EQ(binary.size(), 2320u);
    EXPECT_EQ(std::memcmp(binary.data(), "MkwEccPrivatKey\x1A", 16), 0);
    const Bytes bare = key_->SaveToSecureBinary("pw", 64, kRounds, AesMode::Cfb, true);
    EXPECT_EQ(bare.size(), 2304u);
    for (const Bytes* b : {&binary, &bare}) {
        TECCCertificateSecret loaded;
        ASSERT_TRUE(loaded.LoadFromSecureBinary(*b, "pw", kRounds));
        EXPECT_EQ(loaded.Content(), key_->Content());
        EXPECT_EQ(loaded.PrivateKey(), key_->PrivateKey());
        EXPECT_EQ(loaded.AFSplitStripes(), 0);
    }
    // Each mode reads back only in the mode it was written with; files written without a mode read
    // as CFB.
    for (AesMode mode : {AesMode::Cbc, AesMode::Ofb, AesMode::Ctr}) {
        const Bytes other = key_->SaveToSecureBinary("pw", 3, kRounds, mode);
        TECCCertificateSecret loaded;
        EXPECT_TRUE(loaded.LoadFromSecureBinary(other, "pw", kRounds, mode));
        TECCCertificateSecret wrongMode;
        EXPECT_FALSE(wrongMode.LoadFromSecureBinary(other, "pw", kRounds, AesMode::Cfb));
    }
    // More stripes than a reader takes would make a file that never opens again.
    EXPECT_TRUE(key_->SaveToSecureBinary("pw", 16384, 1).empty());
    // A negative stripe count writes nothing either.
    EXPECT_TRUE(key_->SaveToSecureBinary("pw", -1, 1).empty());
}

TEST_F(EccCertificateSecret, FailedLoadsLeaveNoKey)
{
    const Bytes binary = key_->SaveToSecureBinary("right", 64, kRounds);
    struct Case {
        const char* what;
        Bytes data;
        const char* password;
    } cases[] = {
        {"wrong password", binary, "wrong"},
        {"48 bytes", Bytes(binary.begin(), binary.begin() + 48), "right"},
        {"not whole blocks", Bytes(binary.begin(), binary.end() - 1), "right"},
        {"cut by a block", Bytes(binary.begin(), binary.end() - 16), "right"},
        {"empty", Bytes(), "right"},
    };
    for (auto& c : cases) {
        // target holds a fresh key first, so each case shows that a failed load clears the key
        // instead of leaving it in place.
        TECCCertificateSecret target = TECCCertificateSecret::CreateNew(nullptr, "t", 0, 0, false);
        ASSERT_TRUE(target.HasSecret());
        EXPECT_FALSE(target.LoadFromSecureBinary(c.data, c.password, kRounds)) << c.what;
        EXPECT_FALSE(target.HasSecret()) << c.what;
        EXPECT_THROW((void)TECCCertificateSecret::CreateFromSecureBinary(c.data, c.password, kRounds), EECCException);
    }
    // Any damaged ciphertext byte either breaks the padding, the stream or the key check.
    for (size_t i = 32; i < binary.size(); i += 97) {
        // Every 97th byte from offset 32 on, which covers the IV and the ciphertext; the magic and
        // the masked salt before them are left alone.
        Bytes damaged = binary;
        damaged[i] ^= 0x40;
        TECCCertificateSecret target;
        EXPECT_FALSE(target.LoadFromSecureBinary(damaged, "right", kRounds)) << i;
        EXPECT_FALSE(target.HasSecret());
    }
}

// A file whose key does not belong to its certificate is refused: here the stream of one certificate carries the
// split key of another, encrypted as a valid key file (python builds it from two files of ours).
TEST_F(EccCertificateSecret, KeyMustMatchThePublicKey)
{
    // Both files share the password and the round count, so the script can decrypt each one and
    // re-encrypt the mix under a's key and IV.
    TECCCertificateSecret other = TECCCertificateSecret::CreateNew(nullptr, "eve", 0, 0, false);
    test::WriteFileBytes(folder_ / "a.bin", key_->SaveToSecureBinary("pw", 64, kRounds));
    test::WriteFileBytes(folder_ / "b.bin", other.SaveToSecureBinary("pw", 64, kRounds));
    // The script unmasks the salt with the magic, derives the AES key with PBKDF2 and strips the
    // padding by its last byte. It then joins a's first 177 stream bytes to b's key stripes, pads
    // to whole blocks with 1 to 16 copies of the pad length, and writes a's 48-byte head before
    // the new ciphertext.
    const std::string script = R"PY(
import hashlib, sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
magic = b'MkwEccPrivatKey\x1a'
def open_file(path):
    raw = open(path, 'rb').read()
    salt = bytes(a ^ b for a, b in zip(raw[16:32], magic))
    key = hashlib.pbkdf2_hmac('sha256', b'pw', salt, int(sys.argv[4]), 32)
    iv = raw[32:48]
    d = Cipher(algorithms.AES(key), modes.CFB(iv)).decryptor()
    plain = d.update(raw[48:]) + d.finalize()
    return raw, key, iv, plain[:-plain[-1]]
ra, ka, iva, pa = open_file(sys.argv[1])
rb, kb, ivb, pb = open_file(sys.argv[2])
mixed = pa[:177] + pb[177:]
n = 16 - len(mixed) % 16
e = Cipher(algorithms.AES(ka), modes.CFB(iva)).encryptor()
open(sys.argv[3], 'wb').write(ra[:48] + e.update(mixed + bytes([n]) * n) + e.finalize())
)PY";
    test::RunPython(folder_, script,
                    "'" + (folder_ / "a.bin").string() + "' '" + (folder_ / "b.bin").string() + "' '" +
                        (folder_ / "mixed.bin").string() + "' " + std::to_string(kRounds));
    const Bytes mixed = test::ReadFileBytes(folder_ / "mixed.bin");
    // Same stripe count as a.bin, so the mixed file has the usual size.
    ASSERT_EQ(mixed.size(), 2320u);
    TECCCertificateSecret loaded;
    EXPECT_FALSE(loaded.LoadFromSecureBinary(mixed, "pw", kRounds));
    EXPECT_FALSE(loaded.HasSecret());
    // a.bin itself still loads, so the refusal above comes from the mismatch.
    EXPECT_TRUE(loaded.LoadFromSecureBinary(test::ReadFileBytes(folder_ / "a.bin"), "pw", kRounds));
}

// The ".private" file opened by independent tools: PBKDF2 by `openssl kdf`, AES-256-CFB by `openssl enc`, the split
// merged by python, and the public key of the merged scalar computed by `openssl ec`.
TEST_F(EccCertificateSecret, KeyFileOpenedWithOpenssl)
{
    ASSERT_TRUE(key_->SaveToSecureFile("pässwört", folder_.path().string(), 64, 61234));
    const auto file = folder_ / key_->SaveToSecureFileName(0);
    const Bytes raw = test::ReadFileBytes(file);
    ASSERT_EQ(raw.size(), 2320u);
    // The salt is stored xored with the magic in bytes 16..31; xoring it with file bytes 0..15
    // recovers it.
    Bytes salt(16);
    for (size_t i = 0; i < 16; ++i)
        salt[i] = raw[16 + i] ^ raw[i];
    const std::string keyHex = test::RunCommand("openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt pass:pässwört "
                                                "-kdfopt hexsalt:" +
                                                test::Hex(salt) + " -kdfopt iter:61234 PBKDF2");
    std::string key;
    // Keeps only the hex digits of openssl's output, lowercased, whatever separators it prints.
    for (char c : keyHex) {
        if (std::isxdigit(static_cast<unsigned char>(c))) key += static_cast<char>(std::tolower(c));
    }
    ASSERT_EQ(key.size(), 64u) << keyHex;
    test::WriteFileBytes(folder_ / "ct.bin", Bytes(raw.begin() + 48, raw.end()));
    const std::string iv = test::Hex(Bytes(raw.begin() + 32, raw.begin() + 48));
    int status = 0;
    // -nopad keeps the padding bytes, which the python step checks and strips.
    test::RunCommand("openssl enc -d -aes-256-cfb -nopad -K " + key + " -iv " + iv + " -in '" +
                         (folder_ / "ct.bin").string() + "' -out '" + (folder_ / "pt.bin").string() + "'",
                     &status);
    ASSERT_EQ(status, 0);
    // Python merges the stripes. Each of the first 64 folds into d by SHA-256 over four zero bytes
    // and d xor the stripe, and the last 32 bytes xor d give the secret, written as a DER key for
    // openssl. Stream bytes 72..104 are written out for comparison.
    test::RunPython(folder_, R"PY(
import hashlib, sys
plain = open(sys.argv[1], 'rb').read()
n = plain[-1]
assert 1 <= n <= 16 and plain[-n:] == bytes([n]) * n
stream = plain[:-n]
extra = stream[177:]
assert int.from_bytes(stream[173:177], 'little') == len(extra) == 65 * 32
d = bytes(32)
for k in range(64):
    d = hashlib.sha256(b'\0\0\0\0' + bytes(a ^ b for a, b in zip(d, extra[32 * k:32 * k + 32]))).digest()
secret = bytes(a ^ b for a, b in zip(extra[64 * 32:], d))
der = bytes.fromhex('30310201010420') + secret + bytes.fromhex('a00a06082a8648ce3d030107')
open(sys.argv[2], 'wb').write(der)
open(sys.argv[3], 'wb').write(stream[72:105])
)PY",
                    "'" + (folder_ / "pt.bin").string() + "' '" + (folder_ / "key.der").string() + "' '" +
                        (folder_ / "pub.bin").string() + "'");
    test::RunCommand("openssl ec -inform DER -in '" + (folder_ / "key.der").string() +
                         "' -pubout -conv_form compressed -outform DER -out '" + (folder_ / "pub.der").string() +
                         "' 2>/dev/null",
                     &status);
    ASSERT_EQ(status, 0);
    // The compressed public point is the last 33 bytes of the SubjectPublicKeyInfo DER; it must
    // equal both the certificate's key and stream bytes 72..104.
    const Bytes spki = test::ReadFileBytes(folder_ / "pub.der");
    ASSERT_GE(spki.size(), 33u);
    const Bytes fromOpenssl(spki.end() - 33, spki.end());
    EXPECT_EQ(fromOpenssl, Bytes(key_->Content().Signed.PublicKey.begin(), key_->Content().Signed.PublicKey.end()));
    EXPECT_EQ(test::ReadFileBytes(folder_ / "pub.bin"), fromOpenssl);

    TECCCertificateSecret loaded;
    // The path is the serial alone, without the .private ending, and the load accepts it.
    EXPECT_TRUE(loaded.LoadFromSecureFile((folder_ / key_->Serial()).string(), "pässwört", 61234));
    EXPECT_EQ(loaded.PrivateKey(), key_->PrivateKey());
}

TEST_F(EccCertificateSecret, FileNamesAndSplitFiles)
{
    TECCCertificateContent content = key_->Content();
    // Serial bytes 0..15 give an easily checked name: upper-case hex, then .private, with -NNN
    // before it for a part number.
    for (uint8_t i = 0; i < 16; ++i)
        content.Signed.Serial[i] = i;
    TECCCertificateSecret named;
    named.SetContent(content);
    EXPECT_EQ(named.SaveToSecureFileName(0), "000102030405060708090A0B0C0D0E0F.private");
    EXPECT_EQ(named.SaveToSecureFileName(7), "000102030405060708090A0B0C0D0E0F-007.private");

    // Three part files. Each starts with the 16-byte magic, its 1-based index and the part count,
    // 18 bytes in all.
    ASSERT_TRUE(
        const_cast<TECCCertificateSecret*>(key_)->SaveToSecureFiles("pw", folder_.path().string(), 3, 4, kRounds));
    size_t total = 0;
    for (int k = 1; k <= 3; ++k) {
        const Bytes part = test::ReadFileBytes(folder_ / key_->SaveToSecureFileName(k));
        ASSERT_GT(part.size(), 18u) << k;
        EXPECT_EQ(std::memcmp(part.data(), "MkwEccPrivatKey\x1A", 16), 0);
        EXPECT_EQ(part[16], k);
        EXPECT_EQ(part[17], 3);
        total += part.size() - 18;
    }
    // The part bodies add up to a 32-byte head plus the padded stream of 177 + 13 x 32 = 593
    // bytes, which pads to 608, so 640 bytes in all.
    EXPECT_EQ(total, 32u + ((177u + 13u * 32u) / 16u + 1u) * 16u);
    // A missing folder or zero parts writes nothing and returns false.
    EXPECT_FALSE(key_->SaveToSecureFiles("pw", (folder_ / "missing").string(), 3, 4, kRounds));
    EXPECT_FALSE(key_->SaveToSecureFiles("pw", folder_.path().string(), 0, 4, kRounds));

    try {
        (void)TECCCertificateSecret::CreateFromSecureFile((folder_ / "nothing").string(), "pw", kRounds);
        ADD_FAILURE() << "no exception";
    } catch (const EECCException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid TECCCertificateSecret.CreateFromSecureFile(\"" + (folder_ / "nothing").string() + "\")");
    }
}

// The source form carries the encrypted key binary only: never the password, a form of it or the raw key.
TEST_F(EccCertificateSecret, SourceTextHoldsNoSecret)
{
    // The name mykey becomes MYKEY. binarySize is 32 + 18 x 16 = 320 for 177 + 3 x 32 = 273 stream
    // bytes, so the constant reads array[0..319].
    const std::string text = key_->SaveToSource("mykey", "for tests", "s3cret'pw", true, 2, 7, AesMode::Cfb, true);
    const size_t binarySize = 32 + ((177 + 3 * 32) / 16 + 1) * 16;
    const std::string head = "const\r\n  // for tests\r\n  MYKEY: array[0.." + std::to_string(binarySize - 1) + "]";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("] of byte = (\r\n    $"), std::string::npos);
    EXPECT_NE(text.find(");\r\n  MYKEY_LEN = SizeOf(MYKEY);\r\n  MYKEY_ROUNDS = 7;\r\n  MYKEY_SERIAL = '" +
                        key_->Serial() + "';\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("PASS"), std::string::npos);
    EXPECT_EQ(text.find("CYPH"), std::string::npos);
    EXPECT_EQ(text.find(HexUpper(key_->PrivateKey().data(), 32)), std::string::npos);
    // Sixteen bytes to a line.
    const size_t first = text.find("    $");
    // Each byte is written as $XX plus a comma, four characters, so the sixteenth byte's comma
    // sits at first + 4 + 63 and the line break follows it.
    EXPECT_EQ(text.substr(first + 4 + 16 * 4 - 1, 3), ",\r\n");
    // Without a password no text is produced.
    EXPECT_EQ(key_->SaveToSource("", "", "", false, 2, 7), "");
    const std::string unnamed = key_->SaveToSource("", "", "pw", false, 2, 7);
    // An empty name becomes _ followed by the first 24 serial characters, after the 9 characters
    // of "const" and its line start, and no _SERIAL constant is written.
    EXPECT_EQ(unnamed.substr(0, 9 + 25), "const\r\n  _" + key_->Serial().substr(0, 24));
    EXPECT_EQ(unnamed.find("_SERIAL"), std::string::npos);
}

} // namespace
} // namespace mkw
