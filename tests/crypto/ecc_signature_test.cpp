/*
 * Exercises certified signatures made by a self-signed secret certificate: signing to base64 text,
 * decoding and verifying against SHA-256 digests, the exact EECCException messages, field checks
 * on the 100-byte record, DER output accepted by the openssl command, and ".sign" files written
 * beside a file and read back by python and by TECCSignatureCertifiedFile. One key is created in
 * SetUpTestSuite, shared by every test through a static pointer and deleted in TearDownTestSuite,
 * while each test gets its own temporary folder for the files it writes.
 */
#include "cert_test_tools.hpp"
#include "crypto/base64.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_date.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/ecc_file_io.hpp"
#include "crypto/ecc_signature.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace mkw {
namespace {

class EccSignature : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A null authority makes the certificate self-signed, which is why its own signatures
        // verify as ecvValidSelfSigned.
        key_ = new TECCCertificateSecret(TECCCertificateSecret::CreateNew(nullptr, "erin@example.org", 0, 0, true));
    }
    static void TearDownTestSuite() { delete key_; }
    static TECCCertificateSecret* key_;
    test::TempFolder folder_;
};
TECCCertificateSecret* EccSignature::key_ = nullptr;

// The SHA-256 of the text bytes, the form in which Verify and CreateNew take the signed data.
Sha256Digest DigestOf(const std::string& text)
{
    return Sha256(text.data(), text.size());
}

TEST_F(EccSignature, SignAndVerify)
{
    const std::string data = "a document";
    const std::string text = key_->SignToBase64(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    // The 100-byte record encodes to ceil(100 / 3) × 4 = 34 × 4 = 136 base64 characters.
    ASSERT_EQ(text.size(), 136u);
    Bytes raw;
    ASSERT_TRUE(Base64Decode(text, raw));
    EXPECT_EQ(raw.size(), 100u);
    const auto sig = TECCSignatureCertified::CreateFromBase64(text, false);
    EXPECT_EQ(sig.Date(), EccDateNow());
    EXPECT_EQ(sig.AuthoritySerial(), key_->Serial());
    EXPECT_EQ(sig.AuthorityIssuer(), "erin@example.org");
    // The result grades digest and certificate: one flipped bit gives ecvInvalidSignature, an
    // all-zero digest ecvBadParameter, and no certificate or an empty one ecvUnknownAuthority.
    EXPECT_EQ(sig.Verify(key_, DigestOf(data)), TECCValidity::ecvValidSelfSigned);
    Sha256Digest changed = DigestOf(data);
    changed[5] ^= 1;
    EXPECT_EQ(sig.Verify(key_, changed), TECCValidity::ecvInvalidSignature);
    EXPECT_EQ(sig.Verify(key_, Sha256Digest{}), TECCValidity::ecvBadParameter);
    EXPECT_EQ(sig.Verify(nullptr, Sha256Digest{}), TECCValidity::ecvUnknownAuthority);
    TECCCertificate invalid;
    EXPECT_EQ(sig.Verify(&invalid, DigestOf(data)), TECCValidity::ecvUnknownAuthority);
    // Only the date moves a day ahead while the signature is kept, and the later date alone gives
    // ecvInvalidDate.
    TECCSignatureCertifiedContent tomorrow = sig.Content();
    tomorrow.Date = static_cast<EccDate>(EccDateNow() + 1);
    EXPECT_EQ(TECCSignatureCertified::CreateFrom(tomorrow, false).Verify(key_, DigestOf(data)),
              TECCValidity::ecvInvalidDate);
    // A certificate issued by the suite key verifies its own signature as ecvValidSigned rather
    // than self-signed.
    const auto child = TECCCertificateSecret::CreateNew(key_, "child", 0, 0, true);
    EXPECT_EQ(TECCSignatureCertified::CreateNew(&child, DigestOf(data)).Verify(&child, DigestOf(data)),
              TECCValidity::ecvValidSigned);

    // Null data, a negative length or an all-zero digest give empty text instead of an exception,
    // while zero bytes at a real pointer are still signed.
    EXPECT_EQ(key_->SignToBase64(nullptr, 0), "");
    EXPECT_EQ(key_->SignToBase64(raw.data(), -1), "");
    EXPECT_EQ(key_->SignToBase64(Sha256Digest{}), "");
    EXPECT_EQ(key_->SignToBase64(raw.data(), 0).size(), 136u);
}

TEST_F(EccSignature, CreationErrors)
{
    // Runs f and requires an EECCException whose text equals message exactly, so any change of
    // wording, even a trailing space, fails here.
    auto expectMessage = [](const std::function<void()>& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (const EECCException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    TECCCertificateSecret empty;
    expectMessage([&] { (void)TECCSignatureCertified::CreateNew(&empty, DigestOf("x")); },
                  "TECCSignatureCertified.CreateNew: secret=0 TECCCertificateSecret");
    // With a null secret nothing follows "secret=0 ", leaving the trailing space in the expected
    // text.
    expectMessage([&] { (void)TECCSignatureCertified::CreateNew(nullptr, DigestOf("x")); },
                  "TECCSignatureCertified.CreateNew: secret=0 ");
    expectMessage([&] { (void)TECCSignatureCertified::CreateNew(key_, Sha256Digest{}); },
                  "TECCSignatureCertified.CreateNew(Hash=0)");
    expectMessage([&] { (void)empty.SignToBase64(DigestOf("x")); },
                  "TECCSignatureCertified.CreateNew: secret=0 TECCCertificateSecret");
    expectMessage([&] { (void)TECCSignatureCertified::CreateFromBase64("QUJD", false); },
                  "Invalid TECCSignatureCertified.CreateFromBase64");
    const std::string name = (folder_ / "none").string();
    expectMessage([&] { (void)TECCSignatureCertified::CreateFromFile(name, false); },
                  "Invalid TECCSignatureCertified.CreateFromFile(\"" + name + "\")");
    expectMessage([&] { (void)TECCSignatureCertifiedFile::CreateFromFile(name, false); },
                  "Invalid TECCSignatureCertifiedFile.CreateFromFile(\"" + name + "\")");
    expectMessage([&] { (void)TECCSignatureCertified::CreateFrom(TECCSignatureCertifiedContent{}, false); },
                  "Invalid TECCSignatureCertified.CreateFrom");
    // Passing true for the same absent file gives no exception.
    EXPECT_NO_THROW((void)TECCSignatureCertified::CreateFromFile(name, true));
    expectMessage([&] { (void)key_->SignFile(name, {}); },
                  "TECCCertificateSecret.SignFile: \"" + name + "\" not found");
    expectMessage([&] { (void)TECCSignatureCertifiedFile::CreateFromDecryptedFile(Bytes{1}, {}, "{}"); },
                  "Invalid Signature for TECCSignatureCertifiedFile.CreateFromDecryptedFile");
}

TEST_F(EccSignature, RecordChecks)
{
    const auto good = TECCSignatureCertified::CreateNew(key_, DigestOf("y")).Content();
    EXPECT_TRUE(TECCSignatureCertified::CreateFrom(good, true).Check());
    // Each pass breaks one field: a version other than 1, a zero date, or an all-zero serial,
    // issuer or signature.
    for (int field = 0; field < 5; ++field) {
        TECCSignatureCertifiedContent bad = good;
        if (field == 0) bad.Version = 2;
        if (field == 1) bad.Date = 0;
        if (field == 2) bad.AuthoritySerial.fill(0);
        if (field == 3) bad.AuthorityIssuer.fill(0);
        if (field == 4) bad.Signature.fill(0);
        // Check refuses the record, FromBase64 returns false yet keeps the decoded content, and a
        // record that fails its check yields no DER bytes.
        EXPECT_FALSE(TECCSignatureCertified::CreateFrom(bad, true).Check()) << field;
        const auto bytes = bad.Bytes();
        TECCSignatureCertified s;
        EXPECT_FALSE(s.FromBase64(Base64Encode(bytes.data(), bytes.size()))) << field;
        EXPECT_EQ(s.Content(), bad) << field; // a text of the right length is decoded before it is judged
        EXPECT_TRUE(s.SaveToDERBinary().empty());
    }
    TECCSignatureCertified s = TECCSignatureCertified::CreateFrom(good, false);
    const auto bytes = good.Bytes();
    // 99 bytes encode to 132 characters instead of a record's 136, and such a text is refused
    // before decoding.
    EXPECT_FALSE(s.FromBase64(Base64Encode(bytes.data(), 99)));
    EXPECT_EQ(s.Content(), good); // untouched by a text of the wrong length

    // Four members in order: the version, the date as EccDateText, the serial and the issuer; an
    // empty record gives an empty serial text.
    const OrderedJson v = s.ToVariant();
    ASSERT_EQ(v.members().size(), 4u);
    EXPECT_EQ(v.members()[0].first, "Version");
    EXPECT_EQ(v.members()[1].second.text(), EccDateText(EccDateNow()));
    EXPECT_EQ(v.members()[2].second.text(), key_->Serial());
    EXPECT_EQ(v.members()[3].second.text(), "erin@example.org");
    EXPECT_EQ(TECCSignatureCertified().ToVariant().members()[2].second.text(), "");
}

// Our DER signatures verified by `openssl pkeyutl` against the certificate's public key.
TEST_F(EccSignature, DerVerifiedByOpenssl)
{
    // These fixed DER bytes, followed by the certificate's 33-byte public key, form the public-key
    // file openssl reads with -pubin -keyform DER.
    const Bytes spkiPrefix = test::FromHex("3039301306072a8648ce3d020106082a8648ce3d030107032200");
    Bytes spki = spkiPrefix;
    spki.insert(spki.end(), key_->Content().Signed.PublicKey.begin(), key_->Content().Signed.PublicKey.end());
    test::WriteFileBytes(folder_ / "pub.der", spki);
    for (int i = 0; i < 4; ++i) {
        const Sha256Digest digest = DigestOf("message " + std::to_string(i));
        const auto sig = TECCSignatureCertified::CreateNew(key_, digest);
        const Bytes der = sig.SaveToDERBinary();
        ASSERT_GE(der.size(), 8u);
        // A DER SEQUENCE with a one-byte length: der[1] must equal the bytes after the two-byte
        // prefix, which holds only while the content stays below 128 bytes.
        EXPECT_EQ(der[0], 0x30);
        EXPECT_EQ(der[1], der.size() - 2);
        const auto sigFile = folder_ / ("sig" + std::to_string(i) + ".der");
        // The file written must hold exactly the bytes SaveToDERBinary returns.
        ASSERT_TRUE(sig.SaveToDERFile(sigFile.string()));
        EXPECT_EQ(test::ReadFileBytes(sigFile), der);
        test::WriteFileBytes(folder_ / "digest.bin", Bytes(digest.begin(), digest.end()));
        int status = 0;
        // The digest itself is the input, so openssl checks the signature over the 32 digest
        // bytes; stderr is merged in so any failure text appears in the message.
        const std::string out = test::RunCommand(
            "openssl pkeyutl -verify -pubin -keyform DER -inkey '" + (folder_ / "pub.der").string() + "' -in '" +
                (folder_ / "digest.bin").string() + "' -sigfile '" + sigFile.string() + "' 2>&1",
            &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("Signature Verified Successfully"), std::string::npos) << out;
    }
    // An empty signature writes no DER file and reports false.
    EXPECT_FALSE(TECCSignatureCertified().SaveToDERFile((folder_ / "empty.der").string()));
}

// The ".sign" file read by python: members and their order, the ten-line layout with CR LF, the digests.
TEST_F(EccSignature, SignFileLayoutReadByPython)
{
    const auto file = folder_ / "report.pdf";
    test::WriteFileText(file, "%PDF-1.4 not really");
    // The .5 of this day count is noon local time, which the date member later shows as 12:00:00.
    ASSERT_TRUE(SetFileLastWriteLocal(file, 45000.5));
    const std::string signFile = key_->SignFile(file.string(), {});
    EXPECT_EQ(signFile, file.string() + ".sign");
    const std::string text = test::ReadFileText(signFile);
    // The first 17 characters fix the layout: an opening brace, CR LF line ends, tab indents and
    // "meta" as the first member.
    EXPECT_EQ(text.substr(0, 17), "{\r\n\t\"meta\": {\r\n\t\t");
    // The script splits on CR LF, requires no bare LF and no final line break, keeps member order
    // through object_pairs_hook, then checks size, MD5 and SHA-256 against the file and measures
    // the sign text.
    const std::string out = test::RunPython(folder_, R"PY(
import hashlib, json, sys
raw = open(sys.argv[1], 'rb').read()
lines = raw.split(b'\r\n')
assert not raw.endswith(b'\n') and all(b'\n' not in l for l in lines)
doc = json.loads(raw, object_pairs_hook=lambda p: p)
print(len(lines), [k for k, v in doc], [k for k, v in doc[0][1]])
d = dict(doc); meta = dict(d['meta'])
content = open(sys.argv[2], 'rb').read()
print(meta['name'], meta['date'], d['size'] == len(content), d['md5'] == hashlib.md5(content).hexdigest(),
      d['sha256'] == hashlib.sha256(content).hexdigest(), len(d['sign']))
)PY",
                                            "'" + signFile + "' '" + file.string() + "'");
    // Ten lines, the five top-level members and the two meta members in this order; 136 is the
    // base64 length of the signature record.
    EXPECT_EQ(out, "10 ['meta', 'size', 'md5', 'sha256', 'sign'] ['name', 'date']\n"
                   "report.pdf 2023-03-15T12:00:00 True True True 136");

    // Read back through the file name or the name of its ".sign" file alike, and verified against the content.
    for (const std::string& name : {file.string(), signFile, file.string() + ".SIGN"}) {
        // The upper-case copy shows the ".sign" ending is matched regardless of case.
        if (name.ends_with(".SIGN")) std::filesystem::copy_file(signFile, name);
        TECCSignatureCertifiedFile s;
        ASSERT_TRUE(s.FromFile(name)) << name;
        // "%PDF-1.4 not really" is 19 bytes.
        EXPECT_EQ(s.Size(), 19);
        const Bytes content = test::ReadFileBytes(file);
        EXPECT_EQ(s.SHA256Digest(), Sha256(content.data(), content.size()));
        EXPECT_EQ(s.Verify(key_, s.SHA256Digest()), TECCValidity::ecvValidSelfSigned);
        EXPECT_EQ(s.MetaData().get_string("name"), "report.pdf");
    }
    TECCSignatureCertified plain;
    EXPECT_TRUE(plain.FromFile(file.string()));
    // The plain signature class also loads from either name.
    EXPECT_TRUE(plain.FromFile(signFile));
}

TEST_F(EccSignature, SignFileMetadataPairs)
{
    const auto file = folder_ / "data.bin";
    test::WriteFileText(file, "abc");
    // A flat list of name and value pairs: the second "owner" replaces "ann" but keeps the first
    // place before "level", and "dangling" without a value is dropped.
    const std::vector<json::Value> pairs = {json::Value("owner"),   json::Value("ann"),   json::Value("level"),
                                            json::Value(3),         json::Value("owner"), json::Value("bob"),
                                            json::Value("dangling")};
    const std::string text = test::ReadFileText(key_->SignFile(file.string(), pairs));
    const size_t meta = text.find("\"meta\": {");
    const size_t end = text.find("\t},");
    const std::string metaText = text.substr(meta, end - meta);
    EXPECT_NE(metaText.find("\t\t\"owner\": \"bob\",\r\n\t\t\"level\": 3\r\n"), std::string::npos) << metaText;
    EXPECT_EQ(metaText.find("dangling"), std::string::npos);
    EXPECT_EQ(metaText.find("ann"), std::string::npos);

    // A ".sign" file that cannot be written is reported.
    const auto locked = folder_ / "locked";
    std::filesystem::create_directory(locked);
    test::WriteFileText(locked / "f.txt", "x");
    // A directory under the ".sign" name blocks writing that file, so SignFile throws
    // EECCException.
    std::filesystem::create_directory(locked / "f.txt.sign");
    EXPECT_THROW((void)key_->SignFile((locked / "f.txt").string(), {}), EECCException);
}

TEST_F(EccSignature, SignDocumentsThatAreRefused)
{
    // Every document below reuses one valid 136-character sign text, so only size, meta, md5 and
    // sha256 decide acceptance.
    const std::string sign = key_->SignToBase64(DigestOf("z"));
    const std::string md5(32, 'a');
    const std::string sha(64, 'b');
    auto doc = [&](const std::string& size, const std::string& meta, const std::string& m5, const std::string& s256) {
        return "{\"meta\":" + meta + ",\"size\":" + size + ",\"md5\":\"" + m5 + "\",\"sha256\":\"" + s256 +
               "\",\"sign\":\"" + sign + "\"}";
    };
    TECCSignatureCertifiedFile s;
    // Accepted: a 34-character md5 and a document with no meta member. Refused: a size of 0, -1 or
    // 3000000000, meta as an array, a 31-character md5, a 63-character sha256, cut-off JSON and
    // empty text.
    EXPECT_TRUE(s.FromFileJson(doc("5", "{}", md5, sha)));
    EXPECT_TRUE(s.FromFileJson(doc("5", "{}", md5 + "zz", sha)));
    EXPECT_TRUE(
        s.FromFileJson("{\"size\":5,\"md5\":\"" + md5 + "\",\"sha256\":\"" + sha + "\",\"sign\":\"" + sign + "\"}"));
    EXPECT_FALSE(s.FromFileJson(doc("0", "{}", md5, sha)));
    EXPECT_FALSE(s.FromFileJson(doc("-1", "{}", md5, sha)));
    EXPECT_FALSE(s.FromFileJson(doc("3000000000", "{}", md5, sha)));
    EXPECT_FALSE(s.FromFileJson(doc("5", "[]", md5, sha)));
    EXPECT_FALSE(s.FromFileJson(doc("5", "{}", md5.substr(1), sha)));
    EXPECT_FALSE(s.FromFileJson(doc("5", "{}", md5, sha.substr(2) + "x")));
    EXPECT_FALSE(s.FromFileJson("{\"size\":5"));
    EXPECT_FALSE(s.FromFileJson(""));
}

TEST_F(EccSignature, FromDecryptedFile)
{
    const Bytes content = {'h', 'i'};
    const auto sig = TECCSignatureCertified::CreateNew(key_, content.data(), content.size());
    TECCSignatureCertifiedFile f;
    // The metadata text uses unquoted names and is parsed; size, MD5 and SHA-256 are computed from
    // the two content bytes "hi".
    ASSERT_TRUE(f.FromDecryptedFile(content, sig.Content(), "{name:\"x.txt\",n:2}"));
    EXPECT_EQ(f.Size(), 2);
    EXPECT_EQ(f.MD5(), "49f68a5c8493ec2c0bf489821c21fc3b");
    EXPECT_EQ(f.SHA256(), "8f434346648f6b96df89dda901c5176b10a6d83961dd3c1ac88b59b2dc327aa4");
    EXPECT_EQ(f.MetaData().get_string("name"), "x.txt");
    EXPECT_EQ(f.LowLevelInfo().get_integer("size"), 2);
    EXPECT_EQ(f.LowLevelInfo().get_string("sign"), sig.ToBase64());
    EXPECT_FALSE(f.FromDecryptedFile(content, TECCSignatureCertifiedContent{}, "{}"));
    EXPECT_EQ(f.Size(), 2); // unchanged by a refused record
}

} // namespace
} // namespace mkw
