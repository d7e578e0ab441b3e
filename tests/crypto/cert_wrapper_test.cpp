/*
 * Tests the certificate wrapper end to end on one key pair, created once in a temporary folder for
 * the whole suite. Messages are encrypted to the public file and decrypted with the private file
 * and password. Both calls zero-fill the buffer they are given, even when they refuse. An
 * independent python reader opens both files and a message. Further cases check that creating a
 * pair replaces the old one, gives it owner-only permissions, and keeps the old pair whenever the
 * new one cannot be put in place.
 */
#include "cert_test_tools.hpp"
#include "crypto/cert_wrapper.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_file_io.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace mkw {
namespace {

namespace fs = std::filesystem;

// Also true for an empty buffer, so callers check the size separately.
bool AllZero(const Bytes& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Sorted, so comparisons do not depend on the order of directory entries.
std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One key pair for the whole suite: writing a key file runs 61234 PBKDF2 rounds.
class CertWrapper : public ::testing::Test {
protected:
    // shared_ is a heap object so the temporary folder lives from suite setup to
    // TearDownTestSuite, where deleting it removes the folder.
    static void SetUpTestSuite()
    {
        shared_ = new test::TempFolder();
        // A user folder with dots in its name changes nothing.
        folder_ = shared_->path() / "first.last" / "mkw_certs" / "";
        fs::create_directories(folder_);
        ASSERT_TRUE(ECCCreateKeyFiles(folder_.string(), kAddress, kPassword));
    }
    static void TearDownTestSuite() { delete shared_; }

    // Each key file is named by the address plus its extension in the folder.
    static std::string PublicFile() { return (folder_ / (std::string(kAddress) + ".public")).string(); }
    static std::string PrivateFile() { return (folder_ / (std::string(kAddress) + ".private")).string(); }

    static constexpr const char* kAddress = "ann.lee@example.org";
    static constexpr const char* kPassword = "Pässwört ¤ 10+"; // outside ASCII, as UTF-8
    static test::TempFolder* shared_;
    static fs::path folder_;
    // A fresh folder for every test, so what one test writes never reaches another.
    test::TempFolder scratch_;
};
test::TempFolder* CertWrapper::shared_ = nullptr;
fs::path CertWrapper::folder_;

TEST_F(CertWrapper, FixedParameters)
{
    EXPECT_EQ(std::string(kWrapperKdfSalt).size(), 32u);
    EXPECT_EQ(std::string(kWrapperMacSalt).size(), 33u); // 32 characters, one of them two bytes long
    // C2 A4 is the UTF-8 form of the currency sign, so the salt is used as UTF-8 bytes, as the
    // python peer's encode() also does.
    EXPECT_EQ(std::string(kWrapperMacSalt).substr(15, 2), "\xC2\xA4");
}

TEST_F(CertWrapper, CreatedPairLeavesExactlyItsTwoFiles)
{
    // Only the two files remain after creation, with no temporary left beside them.
    EXPECT_EQ(FileNames(folder_),
              (std::vector<std::string>{"ann.lee@example.org.private", "ann.lee@example.org.public"}));
}

TEST_F(CertWrapper, EncryptThenDecryptAndBuffersAreZeroFilled)
{
    const Bytes original = test::PatternBytes(300, 7);
    Bytes plain = original;
    // Encryption keeps the size of the plaintext buffer but zero-fills it.
    Bytes encrypted = ECCEncryptWithCert(plain, PublicFile());
    EXPECT_EQ(plain.size(), original.size());
    EXPECT_TRUE(AllZero(plain));
    ASSERT_FALSE(encrypted.empty());
    const Bytes kept = encrypted;

    // Decryption also zero-fills the ciphertext buffer it was given.
    Bytes decrypted = ECCDecryptWithKey(encrypted, PrivateFile(), kPassword);
    EXPECT_EQ(decrypted, original);
    EXPECT_EQ(encrypted.size(), kept.size());
    EXPECT_TRUE(AllZero(encrypted));

    struct Case {
        const char* what;
        std::string privFile;
        std::string password;
    };
    // Passwords are compared as bytes, so other characters or another byte encoding fail. Every
    // failure returns an empty result and still zeroes the copy.
    const Case failures[] = {
        {"another password", PrivateFile(), "Passwort ¤ 10+"},
        {"the password in another encoding", PrivateFile(), "P\xE4sswort \xA4 10+"},
        {"empty password", PrivateFile(), ""},
        {"missing key file", (folder_ / "nobody@example.org.private").string(), kPassword},
        {"the public file as key", PublicFile(), kPassword},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        Bytes copy = kept;
        EXPECT_TRUE(ECCDecryptWithKey(copy, c.privFile, c.password).empty());
        EXPECT_TRUE(AllZero(copy));
    }
    Bytes damaged = kept;
    // One bit flipped in the middle of the message must make decryption refuse it.
    damaged[damaged.size() / 2] ^= 1;
    EXPECT_TRUE(ECCDecryptWithKey(damaged, PrivateFile(), kPassword).empty());
}

TEST_F(CertWrapper, EncryptionNeedsALoadablePublicFile)
{
    // Well-formed JSON whose Base64 decodes to only three bytes.
    test::WriteFileText(scratch_ / "broken.public", "{\"Base64\": \"AAAA\"}");
    const std::string files[] = {(scratch_ / "missing.public").string(), (scratch_ / "broken.public").string(),
                                 PrivateFile()};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Bytes plain{'1', '2', '3'};
        EXPECT_TRUE(ECCEncryptWithCert(plain, file).empty());
        // Even a refused encryption zero-fills the plaintext.
        EXPECT_EQ(plain, Bytes(3, 0));
    }
}

// The files and a message of the wrapper opened by an independent reader: python parses the public file, opens the
// key file (PBKDF2 and AES-256-CFB of the cryptography package, the anti-forensic merge by hand), checks d·G against
// the certificate's public key and decrypts the ECIES message with the wrapper's salts and round counts.
TEST_F(CertWrapper, PythonOpensTheFilesAndTheMessage)
{
    const Bytes original = test::PatternBytes(500, 11);
    Bytes plain = original;
    test::WriteFileBytes(scratch_ / "message.bin", ECCEncryptWithCert(plain, PublicFile()));
    // The script reads these layouts. In the certificate, the compressed public key is bytes 72 to
    // 105. In the key file, the salt is bytes 16 to 32 XORed with the first 16 bytes, the IV is
    // bytes 32 to 48, and the PKCS#7-padded secret stream follows. Past byte 177 of that stream
    // lie 65 blocks of 32 bytes, merged with one 32-byte slice, hence the four zero index bytes.
    // The message has a 228-byte header, ending in a CRC32C of its first 224 bytes seeded from the
    // MAC's first four bytes, and then a body that begins with its IV.
    const std::string out = test::RunPython(scratch_, R"PY(
import base64, crc32c, hashlib, hmac, json, sys
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
pub_file, priv_file, msg_file, password = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4].encode('utf-8')
cert = json.loads(open(pub_file, 'rb').read().decode('utf-8'))
stream = base64.b64decode(cert['Base64'])
public = stream[72:105]
raw = open(priv_file, 'rb').read()
salt = bytes(a ^ b for a, b in zip(raw[16:32], raw[:16]))
key = hashlib.pbkdf2_hmac('sha256', password, salt, 61234, 32)
dec = Cipher(algorithms.AES(key), modes.CFB(raw[32:48])).decryptor()
padded = dec.update(raw[48:]) + dec.finalize()
secret_stream = padded[:-padded[-1]]
extra = secret_stream[177:]
assert len(extra) == 65 * 32
d = bytes(32)
for k in range(64):
    d = hashlib.sha256(b'\0\0\0\0' + bytes(a ^ b for a, b in zip(d, extra[32 * k:32 * k + 32]))).digest()
d = bytes(a ^ b for a, b in zip(extra[64 * 32:], d))
priv = ec.derive_private_key(int.from_bytes(d, 'big'), ec.SECP256R1())
from cryptography.hazmat.primitives import serialization
assert priv.public_key().public_bytes(serialization.Encoding.X962, serialization.PublicFormat.CompressedPoint) == public
m = open(msg_file, 'rb').read()
h, body = m[:228], m[228:]
assert crc32c.crc32c(h[:224], int.from_bytes(h[192:196], 'little')) == int.from_bytes(h[224:228], 'little')
assert h[58] == 1, h[58]
eph = ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), h[59:92])
shared = priv.exchange(ec.ECDH(), eph)
aes_key = hashlib.pbkdf2_hmac('sha256', shared, 'Rw7pQx2Lm4Nc8Vb1Ty6Hs3Kd5Gf9!Ja@'.encode(), 104, 32)
mac_key = hashlib.pbkdf2_hmac('sha256', shared, 'Pw3xRv8#kqLs2Ye\u00a4t5Kc9Vd3WbXmNqZr'.encode(), 143, 32)
assert hmac.compare_digest(hmac.new(mac_key, body, 'sha256').digest(), h[192:224])
c = Cipher(algorithms.AES(aes_key), modes.CFB(body[:16])).decryptor()
padded = c.update(body[16:]) + c.finalize()
print(cert['Issuer'], cert['IsSelfSigned'], padded[:-padded[-1]].hex())
)PY",
                                            "'" + PublicFile() + "' '" + PrivateFile() + "' '" +
                                                (scratch_ / "message.bin").string() + "' '" + kPassword + "'");
    // The script prints the issuer, the self-signed flag and the decrypted plaintext as hex.
    EXPECT_EQ(out, std::string(kAddress) + " True " + test::Hex(original));
}

TEST_F(CertWrapper, CreatingAgainReplacesBothFiles)
{
    // The trailing empty element gives the folder string a closing slash.
    const fs::path folder = scratch_.path() / "";
    ASSERT_TRUE(ECCCreateKeyFiles(folder.string(), "bo@example.org", "first password"));
    const Bytes firstPrivate = test::ReadFileBytes(folder / "bo@example.org.private");
    Bytes plain{'1', '2', '3'};
    Bytes forFirst = ECCEncryptWithCert(plain, (folder / "bo@example.org.public").string());

    ASSERT_TRUE(ECCCreateKeyFiles(folder.string(), "bo@example.org", "second password"));
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"bo@example.org.private", "bo@example.org.public"}));
    // A second creation makes a new private file rather than rewriting the old one with a new
    // password.
    EXPECT_NE(test::ReadFileBytes(folder / "bo@example.org.private"), firstPrivate);
    // The old key is gone: what was encrypted for it can no longer be opened, with either password.
    Bytes copy = forFirst;
    EXPECT_TRUE(ECCDecryptWithKey(copy, (folder / "bo@example.org.private").string(), "first password").empty());
    copy = forFirst;
    EXPECT_TRUE(ECCDecryptWithKey(copy, (folder / "bo@example.org.private").string(), "second password").empty());
}

TEST_F(CertWrapper, KeyFilesAreTheirOwnersAloneInAnExistingFolder)
{
    const fs::path folder = scratch_.path() / "shared" / "";
    fs::create_directories(folder);
    // The folder is open to group and others, and umask 022 would create files as 0644; the
    // expected 0600 shows that the library sets the mode itself.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const mode_t mask = ::umask(022);
    const bool created = ECCCreateKeyFiles(folder.string(), "bo@example.org", "a password");
    ::umask(mask);
    ASSERT_TRUE(created);
    for (const char* extension : {kPublicExtension, kPrivateExtension})
        EXPECT_EQ(fs::status(folder / (std::string("bo@example.org") + extension)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << extension;
}

// The new files are renamed over the old ones; when one of the two cannot take its name, the old pair stands as it
// was: the user is never left without the private key.
TEST_F(CertWrapper, APairThatCannotBePutInPlaceLeavesTheOldOne)
{
    const std::string address = "bo@example.org";
    for (const char* blocked : {kPublicExtension, kPrivateExtension}) {
        SCOPED_TRACE(blocked);
        // Each blocked extension gets its own folder, so the two rounds do not see each other's
        // files.
        const fs::path folder = scratch_.path() / (std::string("certs") + blocked) / "";
        fs::create_directories(folder);
        const std::map<std::string, std::string> old{{kPublicExtension, "old public"},
                                                     {kPrivateExtension, "old private"}};
        for (const auto& [extension, text] : old)
            test::WriteFileText(folder / (address + extension), text);
        // A folder with something in it cannot be replaced by a file.
        fs::remove(folder / (address + blocked));
        // The "inside" entry makes the directory non-empty, so renaming a file onto that name
        // fails.
        fs::create_directories(folder / (address + blocked) / "inside");

        EXPECT_FALSE(ECCCreateKeyFiles(folder.string(), address, "a password"));
        // Exactly the two old names remain, so no temporary file of the failed attempt is left
        // behind.
        EXPECT_EQ(FileNames(folder),
                  (std::vector<std::string>{address + kPrivateExtension, address + kPublicExtension}));
        for (const auto& [extension, text] : old) {
            if (extension == blocked)
                EXPECT_TRUE(fs::is_directory(folder / (address + extension)));
            else
                EXPECT_EQ(test::ReadFileText(folder / (address + extension)), text);
        }
    }
}

// Appending kKeyFileMaxSize blanks keeps the JSON valid, since trailing whitespace is allowed, and
// puts the file past the size cap.
TEST_F(CertWrapper, KeyFilesLargerThanAnyTheLibraryWritesAreNotRead)
{
    // A valid public file followed by blanks beyond the cap.
    std::string text = test::ReadFileText(PublicFile());
    TECCCertificate certificate;
    ASSERT_TRUE(certificate.FromFile(PublicFile()));
    text.append(kKeyFileMaxSize, ' ');
    const fs::path padded = scratch_ / "padded.public";
    test::WriteFileText(padded, text);
    EXPECT_FALSE(certificate.FromFile(padded.string()));
    Bytes plain{'1', '2', '3'};
    EXPECT_TRUE(ECCEncryptWithCert(plain, padded.string()).empty());

    // A huge sparse key file is refused by its size, before anything is read.
    const fs::path huge = scratch_.write("huge.private", "");
    // 3 << 30 is 3221225472 bytes, a size refused without reading the file.
    fs::resize_file(huge, uintmax_t{3} << 30);
    TECCCertificateSecret key;
    EXPECT_FALSE(key.LoadFromSecureFile(huge.string(), kPassword, kKeyFileRounds));
    Bytes encrypted{1, 2, 3};
    EXPECT_TRUE(ECCDecryptWithKey(encrypted, huge.string(), kPassword).empty());
}

TEST_F(CertWrapper, RefusedCreationsLeaveTheFolderAsItWas)
{
    // The old pair must survive every refused call unchanged.
    const fs::path folder = scratch_.path() / "certs" / "";
    fs::create_directories(folder);
    test::WriteFileText(folder / "bo@example.org.public", "old public");
    test::WriteFileText(folder / "bo@example.org.private", "old private");
    struct Case {
        const char* what;
        std::string folder;
        std::string address;
    };
    // An address that could name a path outside the folder, or no file at all, is refused, and so
    // is a folder that does not exist.
    const Case cases[] = {
        {"address with a folder part", folder.string(), "../bo@example.org"},
        {"address with a backslash", folder.string(), "x\\bo@example.org"},
        {"address ..", folder.string(), ".."},
        {"empty address", folder.string(), ""},
        {"missing folder", (scratch_.path() / "missing" / "").string(), "bo@example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ECCCreateKeyFiles(c.folder, c.address, "a password"));
        EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"bo@example.org.private", "bo@example.org.public"}));
        EXPECT_EQ(test::ReadFileText(folder / "bo@example.org.public"), "old public");
        // Only "certs" stays in scratch, so neither the missing folder nor a file beside "certs"
        // is created.
        EXPECT_EQ(FileNames(scratch_.path()), (std::vector<std::string>{"certs"}));
    }
}

} // namespace
} // namespace mkw
