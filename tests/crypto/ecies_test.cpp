/*
 * Covers encryption to a certificate's public key and decryption with its private key: message
 * sizes and header contents, the automatic choice of a compressing algorithm, round trips for all
 * sixteen algorithms, an independent python reader, refusal of tampered or misaddressed messages,
 * salts and round counts, the file time and signature carried in the header, the metadata form and
 * whole-file encryption. Two self-signed secret certificates live for the whole suite; the Encrypt
 * helper always addresses key_, and both helpers pass the same fixed salts and rounds.
 */
#include "cert_test_tools.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/ecc_signature.hpp"
#include "crypto/ecies.hpp"
#include "crypto/ecies_kdf.hpp"
#include "crypto/p256.hpp"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace mkw {
namespace {

// Fixed derivation inputs shared by the helpers and by the python reader, which receives them as
// arguments; changing one side alone makes messages unreadable.
const std::string kKdfSalt = "Rw7pQx2Lm4Nc8Vb1Ty6Hs3Kd5Gf9!Ja@";
const std::string kMacSalt = "Pw3xRv8#kqLs2Ye\xc2\xa4t5Kc9Vd3WbXmNqZr";
constexpr int kKdfRounds = 104;
constexpr int kMacRounds = 143;

class Ecies : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        key_ = new TECCCertificateSecret(TECCCertificateSecret::CreateNew(nullptr, "carol@example.org", 0, 0, true));
        other_ = new TECCCertificateSecret(TECCCertificateSecret::CreateNew(nullptr, "dave@example.org", 0, 0, true));
    }
    static void TearDownTestSuite()
    {
        delete key_;
        delete other_;
    }
    // Encrypts to key_'s public key, so only key_ can decrypt and other_ gets ecdInvalidSerial.
    static Bytes Encrypt(const Bytes& plain, TECIESAlgo algo, const TECCSignatureCertified* signature = nullptr,
                         double fileDateTime = 0)
    {
        return key_->Encrypt(plain, signature, fileDateTime, kKdfSalt, kKdfRounds, kMacSalt, kMacRounds, algo);
    }
    // Decrypts with the given certificate; the signature, metadata and file-time outputs are
    // optional.
    static TECCDecrypt Decrypt(const TECCCertificateSecret& with, const Bytes& message, Bytes& plain,
                               TECCSignatureCertifiedContent* signature = nullptr, std::string* meta = nullptr,
                               double* fileDateTime = nullptr)
    {
        return with.Decrypt(message, plain, signature, meta, fileDateTime, kKdfSalt, kKdfRounds, kMacSalt, kMacRounds);
    }
    static TECCCertificateSecret* key_;
    static TECCCertificateSecret* other_;
    test::TempFolder folder_;
};
TECCCertificateSecret* Ecies::key_ = nullptr;
TECCCertificateSecret* Ecies::other_ = nullptr;

// Repeats a 20-character phrase, so the content compresses and its second byte is 'h', which the
// round-trip test uses to tell it from PatternBytes.
Bytes Compressible(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]);
    return b;
}

// Offset 58 of the header holds the algorithm actually used, which may differ from the one
// requested.
uint8_t AlgorithmOf(const Bytes& message)
{
    return message[58];
}

TEST_F(Ecies, SizesTheFormatFixes)
{
    const Bytes small{'1', '2', '3'};
    const Bytes m = Encrypt(small, TECIESAlgo::ecaUnknown);
    // 228 header bytes + a 16-byte IV + the 3 bytes padded to one 16-byte block = 260.
    EXPECT_EQ(m.size(), 260u);
    EXPECT_EQ(AlgorithmOf(m), 1); // the 12-byte container is longer than the 3 bytes: no compression
    // 16 bytes pad to two blocks because a full block of padding is added: 228 + 16 + 32 = 276.
    EXPECT_EQ(Encrypt(Bytes(16, 'a'), TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB).size(), 276u);
    // Empty input gives an empty message before any key is needed, even from a certificate with no
    // public key.
    EXPECT_TRUE(Encrypt(Bytes(), TECIESAlgo::ecaUnknown).empty());
    TECCCertificate invalid;
    EXPECT_TRUE(invalid.Encrypt(Bytes(), nullptr, 0, "", 1, "", 1, TECIESAlgo::ecaUnknown).empty());
    EXPECT_EQ(std::memcmp(m.data(), "MkwEccEncrypted\x1A", 16), 0);
    EXPECT_EQ(Bytes(m.begin() + 32, m.begin() + 48),
              Bytes(key_->Content().Signed.Serial.begin(), key_->Content().Signed.Serial.end()));
    // PlainSize 3, little-endian at 48; without a signature the 100-byte slot from 92 is filled
    // with 0xFF.
    EXPECT_EQ(test::Hex(Bytes(m.begin() + 48, m.begin() + 52)), "03000000");
    EXPECT_EQ(Bytes(m.begin() + 92, m.begin() + 192), Bytes(100, 0xFF));

    // Compressible content picks the compressing algorithm; already compressed content does not.
    EXPECT_EQ(AlgorithmOf(Encrypt(Compressible(5000), TECIESAlgo::ecaUnknown)), 5);
    Bytes zip = test::PatternBytes(5000);
    std::memcpy(zip.data(), "PK\x03\x04", 4);
    EXPECT_EQ(AlgorithmOf(Encrypt(zip, TECIESAlgo::ecaUnknown)), 1);
}

TEST_F(Ecies, EncryptionErrors)
{
    auto expectMessage = [](const std::function<void()>& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (const EECCException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    // 17 lies outside the table and throws; the message ends in a space after "unsupported".
    expectMessage([] { (void)Encrypt(Bytes{1}, static_cast<TECIESAlgo>(17)); },
                  "TECCCertificateSecret.Encrypt: unsupported ");
    TECCCertificate invalid;
    expectMessage([&] { (void)invalid.Encrypt(Bytes{1}, nullptr, 0, "", 1, "", 1, TECIESAlgo::ecaUnknown); },
                  "TECCCertificate.Encrypt: no public key");
    const auto missing = (folder_ / "missing.txt").string();
    // A file that does not exist and an empty file give the same message.
    expectMessage([&] { (void)key_->EncryptFile(missing, "", "s", 3, TECIESAlgo::ecaUnknown, false); },
                  "File not found: \"" + missing + "\"");
    test::WriteFileText(folder_ / "empty.txt", "");
    expectMessage(
        [&] { (void)key_->EncryptFile((folder_ / "empty.txt").string(), "", "s", 3, TECIESAlgo::ecaUnknown, false); },
        "File not found: \"" + (folder_ / "empty.txt").string() + "\"");
}

TEST_F(Ecies, EveryAlgorithmRoundTrips)
{
    for (int algo = 1; algo <= 16; ++algo) {
        for (const Bytes& plain : {Compressible(1), Compressible(99), Compressible(5000), test::PatternBytes(777)}) {
            const Bytes m = Encrypt(plain, static_cast<TECIESAlgo>(algo));
            const EciesAlgoInfo info = EciesAlgoInfoOf(static_cast<TECIESAlgo>(algo));
            // Only Compressible content of 100 bytes or more is expected to shrink; otherwise a
            // compressing request is written as its fallback, so algorithm 9 with 99 bytes shows
            // 13 in the header.
            const bool shrinks = plain.size() >= 100 && plain[1] == 'h';
            EXPECT_EQ(AlgorithmOf(m), info.compressed && !shrinks ? static_cast<uint8_t>(info.fallback) : algo);
            Bytes back;
            ASSERT_EQ(Decrypt(*key_, m, back), TECCDecrypt::ecdDecrypted) << algo;
            EXPECT_EQ(back, plain) << algo;
        }
    }
}

// An independent reader: python checks the header CRC and the MAC, derives the keys by PBKDF2, does ECDH with the
// private key and decrypts every non-compressing algorithm, the counter mode included.
TEST_F(Ecies, PythonReadsTheNonCompressingAlgorithms)
{
    // The python side gets salts, rounds, the private key as hex and one path per message, and
    // prints for each message its algorithm and the SHA-256 of the plaintext.
    const Bytes plain = test::PatternBytes(1000, 3);
    std::string args = "'" + kKdfSalt + "' " + std::to_string(kKdfRounds) + " '" + kMacSalt + "' " +
                       std::to_string(kMacRounds) + " " +
                       test::Hex(Bytes(key_->PrivateKey().begin(), key_->PrivateKey().end()));
    // In CTR the counter is the IV's first eight bytes as a big-endian number, raised by one per
    // block modulo 2^64 with the last eight fixed; AES-128 uses the first 16 of the 32 derived
    // bytes; each padding byte holds the padding length, and the plaintext length must equal
    // PlainSize.
    const int algos[] = {1, 2, 3, 4, 13, 14, 15, 16};
    for (int algo : algos) {
        const auto file = folder_ / ("m" + std::to_string(algo));
        test::WriteFileBytes(file, Encrypt(plain, static_cast<TECIESAlgo>(algo)));
        args += " '" + file.string() + "'";
    }
    const std::string out = test::RunPython(folder_, R"PY(
import crc32c, hashlib, hmac, sys
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
kdf_salt, kdf_rounds, mac_salt, mac_rounds, d = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]
priv = ec.derive_private_key(int(d, 16), ec.SECP256R1())
for path in sys.argv[6:]:
    m = open(path, 'rb').read()
    h, body = m[:228], m[228:]
    assert h[:16] == b'MkwEccEncrypted\x1a'
    assert crc32c.crc32c(h[:224], int.from_bytes(h[192:196], 'little')) == int.from_bytes(h[224:228], 'little')
    algo = h[58]
    eph = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), h[59:92])
    secret = priv.exchange(ec.ECDH(), eph)
    aes_key = hashlib.pbkdf2_hmac('sha256', secret, kdf_salt.encode(), kdf_rounds, 32)
    mac_key = hashlib.pbkdf2_hmac('sha256', secret, mac_salt.encode(), mac_rounds, 32)
    assert hmac.compare_digest(hmac.new(mac_key, body, 'sha256').digest(), h[192:224])
    key = aes_key if algo <= 4 else aes_key[:16]
    mode = (algo - 1) % 4
    iv, ct = body[:16], body[16:]
    if mode == 3:
        ecb = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
        hi = int.from_bytes(iv[:8], 'big')
        ks = b''.join(ecb.update(((hi + i) % 2**64).to_bytes(8, 'big') + iv[8:]) for i in range(len(ct) // 16))
        padded = bytes(a ^ b for a, b in zip(ct, ks))
    else:
        c = Cipher(algorithms.AES(key), [modes.CFB, modes.CBC, modes.OFB][mode](iv)).decryptor()
        padded = c.update(ct) + c.finalize()
    n = padded[-1]
    assert padded[-n:] == bytes([n]) * n
    plain = padded[:-n]
    assert len(plain) == int.from_bytes(h[48:52], 'little')
    print(algo, hashlib.sha256(plain).hexdigest())
)PY",
                                            args);
    // Expected lines use lowercase hex, joined by newlines with none after the last.
    std::string expected;
    const Sha256Digest digest = Sha256(plain.data(), plain.size());
    for (int algo : algos) {
        if (!expected.empty()) expected += '\n';
        expected += std::to_string(algo) + ' ' + HexLower(digest.data(), digest.size());
    }
    EXPECT_EQ(out, expected);
}

TEST_F(Ecies, TamperedMessagesAreRefused)
{
    const Bytes plain = Compressible(3000);
    const Bytes m = Encrypt(plain, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CTR_MKWLZ);
    Bytes out{1, 2, 3};
    // Steps of 3 through the 228 header bytes, then 41 through the body: a changed header byte
    // breaks the CRC, a changed body byte the MAC, and out, which starts with three bytes, must be
    // cleared either way.
    for (size_t i = 0; i < m.size(); i += (i < 228 ? 3 : 41)) {
        Bytes t = m;
        t[i] ^= 0x20;
        const TECCDecrypt expected = i < 228 ? TECCDecrypt::ecdCorrupted : TECCDecrypt::ecdInvalidMAC;
        EXPECT_EQ(Decrypt(*key_, t, out), expected) << i;
        EXPECT_TRUE(out.empty()) << i;
    }
    // A header alone is corrupted; a body cut by one block or by 5 bytes fails the MAC; empty
    // input is corrupted.
    EXPECT_EQ(Decrypt(*key_, Bytes(m.begin(), m.begin() + 228), out), TECCDecrypt::ecdCorrupted);
    EXPECT_EQ(Decrypt(*key_, Bytes(m.begin(), m.end() - 16), out), TECCDecrypt::ecdInvalidMAC);
    EXPECT_EQ(Decrypt(*key_, Bytes(m.begin(), m.end() - 5), out), TECCDecrypt::ecdInvalidMAC);
    EXPECT_EQ(Decrypt(*key_, Bytes(), out), TECCDecrypt::ecdCorrupted);
    EXPECT_TRUE(out.empty());
}

// A header changed and given a matching checksum again: the recipient, the key and the one-time key are checked.
TEST_F(Ecies, RecipientKeyAndEphemeralKey)
{
    const Bytes m = Encrypt(test::PatternBytes(300), TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES128_OFB);
    Bytes out;
    // other_'s serial is not the recipient's; the same certificate without its private key, or an
    // empty one, gives ecdNoPrivateKey.
    EXPECT_EQ(Decrypt(*other_, m, out), TECCDecrypt::ecdInvalidSerial);
    TECCCertificateSecret publicOnly;
    publicOnly.SetContent(key_->Content());
    EXPECT_EQ(Decrypt(publicOnly, m, out), TECCDecrypt::ecdNoPrivateKey);
    EXPECT_EQ(Decrypt(TECCCertificateSecret(), m, out), TECCDecrypt::ecdNoPrivateKey);

    // Changes one byte and recomputes the CRC, so the checks behind the checksum are reached.
    auto resealed = [](Bytes message, size_t offset, uint8_t value) {
        message[offset] = value;
        EciesHeader h = EciesHeader::Read(message.data());
        h.HeaderCrc = EciesHeaderComputeCrc(message.data());
        h.Write(message.data());
        return message;
    };
    // Byte 59 starts the ephemeral key; the issuer at 16 is not compared; PlainSize at 48 lies
    // outside the MAC, which covers only the body, so it fails only at decryption; algorithm 15
    // changed to 4 switches key size and mode.
    EXPECT_EQ(Decrypt(*key_, resealed(m, 59, 0x04), out), TECCDecrypt::ecdCorrupted);         // not a compressed point
    EXPECT_EQ(Decrypt(*key_, resealed(m, 16, m[16] ^ 1), out), TECCDecrypt::ecdDecrypted);    // issuer not compared
    EXPECT_EQ(Decrypt(*key_, resealed(m, 48, m[48] ^ 1), out), TECCDecrypt::ecdDecryptError); // plain size
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Decrypt(*key_, resealed(m, 58, 4), out), TECCDecrypt::ecdDecryptError); // another mode
    EXPECT_TRUE(out.empty());

    // Other salts or round counts: a MAC mismatch, or behind a matching MAC a failed decryption; never an exception.
    EXPECT_EQ(key_->Decrypt(m, out, nullptr, nullptr, nullptr, kKdfSalt, kKdfRounds, "other", kMacRounds),
              TECCDecrypt::ecdInvalidMAC);
    EXPECT_EQ(key_->Decrypt(m, out, nullptr, nullptr, nullptr, kKdfSalt, kKdfRounds, kMacSalt, kMacRounds + 1),
              TECCDecrypt::ecdInvalidMAC);
    // Changing the KDF rounds alone still passes the MAC, since the MAC key is derived from its
    // own salt and rounds.
    for (int rounds = 1; rounds < 40; ++rounds) {
        EXPECT_EQ(key_->Decrypt(m, out, nullptr, nullptr, nullptr, kKdfSalt, rounds, kMacSalt, kMacRounds),
                  rounds == kKdfRounds ? TECCDecrypt::ecdDecrypted : TECCDecrypt::ecdDecryptError);
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(Ecies, DefaultSaltsDifferFromEachOther)
{
    const Bytes plain = test::PatternBytes(50);
    // Empty salts at encryption stand for kEciesKdfDefaultSalt and kEciesMacDefaultSalt, which the
    // decryption names directly.
    const Bytes m = key_->Encrypt(plain, nullptr, 0, "", 5, "", 6, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CBC);
    Bytes out;
    EXPECT_EQ(key_->Decrypt(m, out, nullptr, nullptr, nullptr, kEciesKdfDefaultSalt, 5, kEciesMacDefaultSalt, 6),
              TECCDecrypt::ecdDecrypted);
}

TEST_F(Ecies, FileTimeAndSignatureTravelInTheHeader)
{
    // Day counts become seconds from day 25569: 25569.5 gives 43200; 1/256 day is 337.5 seconds
    // and rounds to the even 338, 3/256 is 1012.5 and rounds to 1012; a day earlier gives -86400
    // kept to 32 bits. Zero maps to zero both ways.
    EXPECT_EQ(EciesFileTimeFromDateTime(0), 0u);
    EXPECT_EQ(EciesFileTimeFromDateTime(25569.5), 43200u);
    EXPECT_EQ(EciesFileTimeFromDateTime(25569.0 + 1.0 / 256), 338u);  // 337.5 seconds: a half goes to the even side
    EXPECT_EQ(EciesFileTimeFromDateTime(25569.0 + 3.0 / 256), 1012u); // 1012.5 seconds
    EXPECT_EQ(EciesFileTimeFromDateTime(25569.0 - 1.0), static_cast<uint32_t>(-86400)); // low 32 bits
    EXPECT_EQ(EciesDateTimeFromFileTime(0), 0);
    EXPECT_DOUBLE_EQ(EciesDateTimeFromFileTime(43200), 25569.5);

    const Bytes plain = test::PatternBytes(64);
    const auto signature = TECCSignatureCertified::CreateNew(other_, plain.data(), plain.size());
    const Bytes m = Encrypt(plain, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CFB, &signature, 25569.5);
    // 43200 is 0xA8C0, stored little-endian as c0 a8 00 00 at offset 54.
    EXPECT_EQ(test::Hex(Bytes(m.begin() + 54, m.begin() + 58)), "c0a80000");
    const auto sigBytes = signature.Content().Bytes();
    // The signature record's 100 bytes replace the 0xFF filler from 92.
    EXPECT_EQ(Bytes(m.begin() + 92, m.begin() + 192), Bytes(sigBytes.begin(), sigBytes.end()));
    Bytes out;
    TECCSignatureCertifiedContent got;
    double when = -1;
    std::string meta = "untouched";
    // A carried signature makes the result ecdDecryptedWithSignature and returns the day count
    // 25569.5.
    EXPECT_EQ(Decrypt(*key_, m, out, &got, &meta, &when), TECCDecrypt::ecdDecryptedWithSignature);
    EXPECT_EQ(got, signature.Content());
    EXPECT_DOUBLE_EQ(when, 25569.5);
    EXPECT_EQ(meta, "untouched"); // the plain form leaves the metadata place alone
    EXPECT_EQ(Decrypt(*key_, m, out), TECCDecrypt::ecdDecrypted);
    EXPECT_EQ(out, plain);
}

// A TECCSignatureCertifiedFile as signature switches to the metadata magic; PlainSize still counts
// only the 2000 content bytes (0x7D0, d0 07 00 00), and the metadata comes back as text with
// unquoted names that FromDecryptedFile reads.
TEST_F(Ecies, MetadataForm)
{
    test::WriteFileText(folder_ / "doc.txt", "signed text");
    (void)other_->SignFile((folder_ / "doc.txt").string(), {json::Value("dept"), json::Value("R&D"), json::Value("n")});
    const auto signature = TECCSignatureCertifiedFile::CreateFromFile((folder_ / "doc.txt").string(), false);
    for (TECIESAlgo algo :
         {TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES256_CBC, TECIESAlgo::ecaPBKDF2_HMAC_SHA256_AES128_CTR_MKWLZ}) {
        const Bytes plain = Compressible(2000);
        const Bytes m = Encrypt(plain, algo, &signature);
        EXPECT_EQ(std::memcmp(m.data(), "MkwEccEncrypt01\x1A", 16), 0);
        EXPECT_EQ(test::Hex(Bytes(m.begin() + 48, m.begin() + 52)), "d0070000");
        Bytes out;
        TECCSignatureCertifiedContent got;
        std::string meta;
        ASSERT_EQ(Decrypt(*key_, m, out, &got, &meta), TECCDecrypt::ecdDecryptedWithSignature);
        EXPECT_EQ(out, plain);
        EXPECT_EQ(meta.front(), '{');
        EXPECT_NE(meta.find("dept:\"R&D\""), std::string::npos) << meta;
        EXPECT_NE(meta.find("name:\"doc.txt\""), std::string::npos) << meta;
        TECCSignatureCertifiedFile back;
        ASSERT_TRUE(back.FromDecryptedFile(out, got, meta));
        EXPECT_EQ(back.MetaData().get_string("dept"), "R&D");
        EXPECT_EQ(back.Size(), 2000);
    }
}

// A metadata-form message whose content lacks the zero byte or the opening brace fails after a matching MAC. The
// messages are built here by hand with the same derivation, so the MAC is right and only the form is wrong.
TEST_F(Ecies, BrokenMetadataFormIsADecryptError)
{
    // Three contents: JSON with no zero byte after it, an array before the zero byte, and nothing
    // at all.
    for (const std::string& content : {std::string("{\"a\":1}abc"), std::string("[1]\0abc", 7), std::string()}) {
        EciesHeader h;
        std::memcpy(h.Magic.data(), kEciesMagicMetaData, 16);
        h.RecipientIssuer = key_->Content().Signed.Issuer;
        h.RecipientSerial = key_->Content().Signed.Serial;
        h.PlainSize = 3;
        h.Algorithm = 1;
        h.SignatureContent.fill(0xFF);
        // Follows encryption step by step: a fresh ephemeral key pair, ECDH with the recipient's
        // public key, AES and MAC keys derived with the test salts, AES-256 CFB (algorithm 1)
        // after the 228 reserved bytes, HMAC-SHA256 over the body, then write, checksum and write
        // again.
        TECCPrivateKey eph{};
        ASSERT_TRUE(ecc_make_key(h.EphemeralKey, eph));
        std::array<uint8_t, 32> secret{};
        ASSERT_TRUE(ecdh_shared_secret(key_->Content().Signed.PublicKey, eph, secret));
        uint8_t aesKey[32];
        uint8_t macKey[32];
        ASSERT_TRUE(EciesDerive(secret.data(), kKdfSalt, kEciesKdfDefaultSalt, kKdfRounds, aesKey));
        ASSERT_TRUE(EciesDerive(secret.data(), kMacSalt, kEciesMacDefaultSalt, kMacRounds, macKey));
        Bytes m(kEciesHeaderSize);
        ASSERT_TRUE(AesEncryptPadded(AesMode::Cfb, aesKey, 32, reinterpret_cast<const uint8_t*>(content.data()),
                                     content.size(), m));
        const Sha256Digest mac = HmacSha256(macKey, 32, m.data() + kEciesHeaderSize, m.size() - kEciesHeaderSize);
        std::memcpy(h.Mac.data(), mac.data(), 32);
        h.Write(m.data());
        h.HeaderCrc = EciesHeaderComputeCrc(m.data());
        h.Write(m.data());
        Bytes out;
        EXPECT_EQ(Decrypt(*key_, m, out), TECCDecrypt::ecdDecryptError) << content;
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(Ecies, FileForms)
{
    const auto plainFile = folder_ / "report.pdf";
    const Bytes plain = Compressible(10000);
    test::WriteFileBytes(plainFile, plain);
    ASSERT_TRUE(SetFileLastWriteLocal(plainFile, 45000.25));
    // Encrypts with an empty output name, salt "filesalt" and 7 rounds, writing report.pdf.mkwecc
    // beside the file; the plain file is then removed so decryption must recreate it.
    ASSERT_TRUE(key_->EncryptFile(plainFile.string(), "", "filesalt", 7, TECIESAlgo::ecaUnknown, false));
    const auto encrypted = folder_ / "report.pdf.mkwecc";
    ASSERT_TRUE(std::filesystem::exists(encrypted));
    std::filesystem::remove(plainFile);

    // The file form uses the MAC default salt and 100 rounds.
    Bytes out;
    EXPECT_EQ(key_->Decrypt(test::ReadFileBytes(encrypted), out, nullptr, nullptr, nullptr, "filesalt", 7,
                            kEciesMacDefaultSalt, 100),
              TECCDecrypt::ecdDecrypted);
    // A wrong salt is a decrypt error and leaves no output file behind.
    EXPECT_EQ(key_->DecryptFile(encrypted.string(), "", "wrong", 7), TECCDecrypt::ecdDecryptError);
    EXPECT_FALSE(std::filesystem::exists(plainFile));
    // With an empty output name the ".mkwecc" ending is dropped to restore report.pdf, with its
    // last-write time within one second, 1 / 86400 of a day.
    EXPECT_EQ(key_->DecryptFile(encrypted.string(), "", "filesalt", 7), TECCDecrypt::ecdDecrypted);
    EXPECT_EQ(test::ReadFileBytes(plainFile), plain);
    EXPECT_NEAR(FileLastWriteLocal(plainFile), 45000.25, 1.0 / 86400.0);

    const auto named = folder_ / "copy.bin";
    EXPECT_EQ(key_->DecryptFile(encrypted.string(), named.string(), "filesalt", 7), TECCDecrypt::ecdDecrypted);
    EXPECT_EQ(test::ReadFileBytes(named), plain);
    EXPECT_EQ(other_->DecryptFile(encrypted.string(), named.string(), "filesalt", 7), TECCDecrypt::ecdInvalidSerial);

    // A name without extension would name the input itself: the input is never overwritten.
    const auto bare = folder_ / "noextension";
    std::filesystem::copy_file(encrypted, bare);
    // Both the derived name and the same name given explicitly are refused with ecdWriteFileError.
    EXPECT_EQ(key_->DecryptFile(bare.string(), "", "filesalt", 7), TECCDecrypt::ecdWriteFileError);
    EXPECT_EQ(key_->DecryptFile(bare.string(), bare.string(), "filesalt", 7), TECCDecrypt::ecdWriteFileError);
    EXPECT_EQ(test::ReadFileBytes(bare), test::ReadFileBytes(encrypted));

    // An absent input is ecdNoContent, a certificate with no key ecdNoPrivateKey, and an output in
    // a folder that does not exist ecdWriteFileError.
    EXPECT_EQ(key_->DecryptFile((folder_ / "missing").string(), "", "filesalt", 7), TECCDecrypt::ecdNoContent);
    EXPECT_EQ(TECCCertificateSecret().DecryptFile(encrypted.string(), "", "filesalt", 7), TECCDecrypt::ecdNoPrivateKey);
    EXPECT_EQ(key_->DecryptFile(encrypted.string(), (folder_ / "no" / "dir").string(), "filesalt", 7),
              TECCDecrypt::ecdWriteFileError);
}

} // namespace
} // namespace mkw
