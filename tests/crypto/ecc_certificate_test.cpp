/*
 * Checks the certificate's public base64 form, its stream layout, and its file and authority
 * loaders, all against one secret certificate made once for the whole suite. Every test reads the
 * same secret_, so no test may change it, and each test gets its own temporary folder_ for files.
 * The public form is the content bytes followed by a 32-bit little-endian length of an extra
 * block, and the whole is base64-encoded. The tests damage this form in several ways and check
 * that every loader refuses it, and that a file written from it reads back through python's json
 * module.
 */
#include "cert_test_tools.hpp"
#include "crypto/base64.hpp"
#include "crypto/ecc_certificate.hpp"
#include "crypto/ecc_certificate_secret.hpp"
#include "crypto/ecc_exception.hpp"
#include "crypto/load_store_le.hpp"

#include <gtest/gtest.h>

namespace mkw {
namespace {

class EccCertificate : public ::testing::Test {
protected:
    // Making the key pair once per suite, not once per test, keeps the suite fast; the object is
    // only read by the tests and is freed in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        secret_ = new TECCCertificateSecret(TECCCertificateSecret::CreateNew(nullptr, "ann@example.org", 0, 0, true));
    }
    static void TearDownTestSuite() { delete secret_; }
    static TECCCertificateSecret* secret_;
    // A new temporary folder for each test, so file names such as x.public never clash across
    // tests.
    test::TempFolder folder_;
};
TECCCertificateSecret* EccCertificate::secret_ = nullptr;

TEST_F(EccCertificate, PublicFormIs236CharactersOfContentAndAnEmptyBlock)
{
    const std::string text = secret_->PublicToBase64();
    // The 177 stream bytes encode to ceil(177 / 3) * 4 = 59 * 4 = 236 base64 characters, with no
    // padding because 177 is a multiple of 3.
    ASSERT_EQ(text.size(), 236u);
    Bytes stream;
    ASSERT_TRUE(Base64Decode(text, stream));
    // 173 bytes of content plus a 4-byte block length.
    ASSERT_EQ(stream.size(), 177u);
    const auto content = secret_->Content().Bytes();
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 173), Bytes(content.begin(), content.end()));
    // A zero length means the block after the content is empty.
    EXPECT_EQ(Load32Le(stream.data() + 173), 0u);

    TECCCertificate copy;
    ASSERT_TRUE(copy.FromBase64(text));
    EXPECT_EQ(copy.Content(), secret_->Content());
    EXPECT_EQ(copy.PublicToBase64(), text);
    EXPECT_EQ(TECCCertificate::CreateFromBase64(text).Serial(), secret_->Serial());
    EXPECT_EQ(TECCCertificate::CreateFrom(secret_->Content()).Issuer(), "ann@example.org");
}

TEST_F(EccCertificate, LoadingRefusesDamagedText)
{
    const std::string text = secret_->PublicToBase64();
    Bytes stream;
    ASSERT_TRUE(Base64Decode(text, stream));
    stream[40] ^= 1; // a content byte: the checksum no longer matches
    const std::string damaged = Base64Encode(stream);
    // Four inputs that must each be refused: the text one character short, text whose checksum no
    // longer matches, empty text, and a four-character string that decodes but is far too short to
    // hold content.
    for (const std::string& bad : {text.substr(0, 235), damaged, std::string(), std::string("QUJD")}) {
        TECCCertificate c;
        EXPECT_FALSE(c.FromBase64(bad)) << bad;
        // The throwing factory must fail on the same inputs with this exact message, rather than
        // return an empty certificate.
        try {
            (void)TECCCertificate::CreateFromBase64(bad);
            ADD_FAILURE() << "no exception";
        } catch (const EECCException& e) {
            EXPECT_STREQ(e.what(), "Invalid TECCCertificate.CreateFromBase64");
        }
    }
    TECCCertificateContent content = secret_->Content();
    // Flipping only the stored CRC, with every other field intact, must stop all output: both
    // base64 forms come back empty and no file is written.
    content.CRC ^= 1;
    TECCCertificate wrongCrc;
    wrongCrc.SetContent(content);
    EXPECT_FALSE(wrongCrc.CheckCRC());
    EXPECT_EQ(wrongCrc.ToBase64(), "");
    EXPECT_EQ(wrongCrc.PublicToBase64(), "");
    EXPECT_FALSE(wrongCrc.ToFile((folder_ / "x.public").string()));
    EXPECT_THROW((void)TECCCertificate::CreateFrom(content), EECCException);
}

// An extra block the reader does not take is ignored by a public certificate, whatever its declared length.
TEST_F(EccCertificate, StreamExtraBlockBounds)
{
    Bytes stream;
    TECCCertificate pub = TECCCertificate::CreateFrom(secret_->Content());
    ASSERT_TRUE(pub.SaveToStream(stream));
    ASSERT_EQ(stream.size(), 177u);
    // Each declared length is larger than the single byte appended, yet loading still succeeds,
    // because only the first 173 bytes are taken.
    for (uint32_t length : {524289u, 0x80000000u, 5u}) {
        Bytes s = stream;
        Store32Le(s.data() + 173, length);
        s.push_back(1);
        TECCCertificate c;
        EXPECT_TRUE(c.LoadFromStream(s.data(), s.size())) << length;
        EXPECT_TRUE(c.FromBase64(Base64Encode(s))) << length;
    }
    TECCCertificate c;
    // One byte short of the content fails, while exactly the content, with no length field at all,
    // loads.
    EXPECT_FALSE(c.LoadFromStream(stream.data(), 172));
    EXPECT_TRUE(c.LoadFromStream(stream.data(), 173));
}

// The ".public" file: python's reader sees the members in order, with CR LF line ends and no final line break.
TEST_F(EccCertificate, PublicFileLayoutReadByPython)
{
    const auto file = folder_ / "ann.public";
    ASSERT_TRUE(secret_->ToFile(file.string())); // written from the private-key object: public form only
    const std::string text = test::ReadFileText(file);
    // The file starts with a brace and CR LF, and ends on the closing brace with no line break
    // after it.
    EXPECT_EQ(text.substr(0, 3), "{\r\n");
    EXPECT_EQ(text.back(), '}');
    const std::string out = test::RunPython(folder_, R"PY(
import json, sys
raw = open(sys.argv[1], 'rb').read()
lines = raw.split(b'\r\n')
assert all(b'\n' not in l for l in lines), 'bare line feed'
assert all(l.startswith(b'\t"') for l in lines[1:-1]), 'member lines'
pairs = json.loads(raw.decode('utf-8'), object_pairs_hook=lambda p: p)
print(len(lines), [k for k, v in pairs])
d = dict(pairs)
print(d['Version'], d['IsSelfSigned'], repr(d['ValidityStart']), repr(d['ValidityEnd']), d['AuthoritySerial'] == d['Serial'],
      len(d['Serial']), d['Serial'] == d['Serial'].upper(), len(d['IssueDate']), d['Issuer'], len(d['Base64']))
print(d['Base64'])
)PY",
                                            "'" + file.string() + "'");
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    // 12 lines: the opening brace, ten member lines and the closing brace. A split on CR LF leaves
    // no empty last piece, because there is no final line break.
    EXPECT_EQ(line,
              "12 ['Version', 'Serial', 'Issuer', 'IssueDate', 'ValidityStart', 'ValidityEnd', 'AuthoritySerial', "
              "'AuthorityIssuer', 'IsSelfSigned', 'Base64']");
    std::getline(lines, line);
    // Version 1, self-signed, start and end dates written as empty text, the authority serial
    // equal to the serial, a 32-character upper-case serial, a 10-character issue date and the
    // 236-character public form.
    EXPECT_EQ(line, "1 True '' '' True 32 True 10 ann@example.org 236");
    std::getline(lines, line);
    EXPECT_EQ(line, secret_->PublicToBase64());

    TECCCertificate back;
    EXPECT_TRUE(back.FromFile((folder_ / "ann").string())); // ".public" added to a name without extension
    EXPECT_EQ(back.Content(), secret_->Content());
    // With true the variant carries the public base64 member; with false it has none.
    const auto variant = secret_->ToVariant(true);
    ASSERT_NE(variant.Find("Base64"), nullptr);
    EXPECT_EQ(variant.Find("Base64")->text(), secret_->PublicToBase64());
    EXPECT_EQ(secret_->ToVariant(false).Find("Base64"), nullptr);
}

TEST_F(EccCertificate, FileAndAuthorityLookup)
{
    // The member name is spelt in lower case here, and the file still loads.
    const std::string body = "{\"base64\": \"" + secret_->PublicToBase64() + "\"}";
    test::WriteFileText(folder_ / "cert.json", body);
    // A decoy: if .public were appended to cert.json, this empty object would be read and loading
    // would fail.
    test::WriteFileText(folder_ / "cert.json.public", "{}");
    TECCCertificate c;
    EXPECT_TRUE(c.FromFile((folder_ / "cert.json").string())); // another extension is read as it stands
    // A file with no Base64 member, one with broken JSON and one that does not exist all fail to
    // load.
    test::WriteFileText(folder_ / "none.public", "{\"Serial\": \"00\"}");
    EXPECT_FALSE(c.FromFile((folder_ / "none").string()));
    test::WriteFileText(folder_ / "bad.public", "{\"Base64\": ");
    EXPECT_FALSE(c.FromFile((folder_ / "bad").string()));
    EXPECT_FALSE(c.FromFile((folder_ / "missing").string()));

    // With no file name and no base64 text there is nothing to load; either one alone is enough.
    EXPECT_FALSE(c.FromAuth("", "", ""));
    EXPECT_TRUE(c.FromAuth("", secret_->PublicToBase64(), ""));
    EXPECT_TRUE(c.FromAuth((folder_ / "cert.json").string(), "", ""));
    try {
        (void)TECCCertificate::CreateFromAuth("", "", "");
        ADD_FAILURE() << "no exception";
    } catch (const EECCException& e) {
        EXPECT_STREQ(e.what(), "Invalid TECCCertificate.CreateFromAuth");
    }
}

} // namespace
} // namespace mkw
