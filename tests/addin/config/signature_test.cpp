// The configuration signature: the digest against the openssl command and an independent python3 model of the
// canonical bytes, and what keeps or breaks a signature.
#include "addin/config/signature.hpp"
#include "addin/config/test_support.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using test::kExample;
// Tests the configuration signature by checking the add-in's digest against openssl's SHA-1 of the
// framed canonical bytes, and its canonical form against a python3 script run as a separate model.
// A fixture holds a temporary folder, a default-constructed SignatureFrame and the example's text.
// Its helpers write bytes to a file, run the script's sign or canonical command on it, and return
// the result. The tests then edit the example or a script-signed document, and check which edits
// keep verifyConfigSignature true and which outcome checkConfigBytes reports.
const std::string kOracle = "/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/config/canonical.py";

// Replaces only the first occurrence. A missing text is a failed expectation rather than an abort,
// and the text comes back unchanged so the test goes on.
std::string replaceOnce(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class ConfigSignatureTest : public ::testing::Test {
protected:
    // Signs with the independent model, so that the add-in's check is tested against it.
    std::string signedByOracle(const std::string& bytes)
    {
        // The script writes the signature into the file itself, so its printed output is discarded
        // and the file is read back.
        const auto file = folder / "oracle.json";
        test::writeFile(file, bytes);
        test::run(kOracle + " sign " + test::quoted(file) + " '" + frame.prefix + "' '" + frame.suffix +
                  "' >/dev/null");
        return test::readFile(file);
    }
    std::string oracleCanonical(const std::string& bytes)
    {
        // Here the canonical bytes are whatever the script prints, taken as the command's output.
        const auto file = folder / "canonical.json";
        test::writeFile(file, bytes);
        return test::run(kOracle + " canonical " + test::quoted(file));
    }

    test::TempFolder folder;
    SignatureFrame frame;
    const std::string example = test::readFile(kExample);
};

TEST_F(ConfigSignatureTest, FramingTextsHaveTheirFixedLengths)
{
    EXPECT_EQ(kDefaultSignaturePrefix.size(), 26u);
    EXPECT_EQ(kDefaultSignatureSuffix.size(), 19u);
}

TEST_F(ConfigSignatureTest, TheExampleIsSignedAndItsDigestAgreesWithOpenSsl)
{
    const auto result = checkConfigBytes(example, frame);
    EXPECT_EQ(result.outcome, ConfigCheck::Valid) << describeConfigCheck(result);

    // The digest covers prefix, then canonical bytes, then suffix. openssl's -r form prints the
    // hex digest first, so its first 40 characters are the 160-bit SHA-1 in lowercase hex.
    test::writeFile(folder / "framed", frame.prefix + configCanonicalBytes(example) + frame.suffix);
    const auto dgst = test::run("openssl dgst -sha1 -r " + test::quoted(folder / "framed")).substr(0, 40);
    // Uppercased because both configDigest and the stored signature are expected as uppercase hex.
    std::string upper = dgst;
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(configDigest(example, frame), upper);
    EXPECT_EQ(result.stored, upper);
}

TEST_F(ConfigSignatureTest, CanonicalBytesAgreeWithTheIndependentModel)
{
    // UTF-16LE with the FF FE byte order mark, low byte first for each unit. The emoji becomes a
    // surrogate pair, two units and four bytes.
    const std::string utf16 = [] {
        const std::u16string text = u"{\"version_control\":{\"date\":\"\u00e9t\u00e9\"},\"n\u00e4me\":\"\U0001F600\"}";
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }();
    const std::string cases[] = {
        example,
        "{\"version_control\":{\"signature\":\"x\",\"b\":[1,-2,0,2.0,2.50,-0.5,0.000,1.2345]},\"a\":null}",
        "{\"version_control\":{},\"path/with\\\\slash\":\"quote\\\" tab\\t nul\\u0000 \\u00e9 \\ud83d\\ude00\"}",
        "{\"version_control\":{},\"dup\":1,\"dup\":{\"z\":true,\"y\":false}, \"caf\xC3\xA9\": \"\xE2\x82\xAC\"}",
        "  [ {\"version_control\" : 1} ]  ",
        utf16,
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(configCanonicalBytes(bytes), oracleCanonical(bytes)) << bytes;
}

TEST_F(ConfigSignatureTest, ReorderingAndWhitespaceKeepTheSignature)
{
    const std::string base = "{\"version_control\":{\"date\":\"2026-01-01\",\"signature\":\"\"},"
                             "\"classifications\":[{\"real\":\"A\",\"color\":\"clRed\"}],\"x\":{\"p\":1,\"q\":2}}";
    const std::string signed_ = signedByOracle(base);
    ASSERT_TRUE(verifyConfigSignature(signed_, frame));
    // The first '}' closes version_control, because that object comes first and holds nothing
    // nested. The slice is that object with the script's signature.
    const auto control = signed_.substr(signed_.find("{\"date\""), signed_.find('}') + 1 - signed_.find("{\"date\""));
    // Members in another order and CR, LF and tab blanks, which the test expects the digest to
    // ignore.
    const std::string reordered = "{\n  \"x\" : { \"q\" : 2 , \"p\" : 1 },\r\n\t\"classifications\" : [ { \"color\" : "
                                  "\"clRed\", \"real\" : \"A\" } ],\n  \"version_control\" : " +
                                  control + "\n}\n";
    EXPECT_TRUE(verifyConfigSignature(reordered, frame)) << reordered;
}

TEST_F(ConfigSignatureTest, EditsBreakTheSignature)
{
    const std::pair<std::string, std::string> edits[] = {
        {"\"clRed\"", "\"clBlue\""},                                              // a tampered member
        {"\"markwarden_control\": {", "\"markwarden_control\": {\"extra\": 1, "}, // an added member
        {"\"class-level\": 0", "\"class-level\": \"0\""},                         // a number become a string
    };
    for (const auto& [from, to] : edits) {
        const auto result = checkConfigBytes(replaceOnce(example, from, to), frame);
        // The stored signature is untouched while the recomputed one changes, so the two must
        // differ.
        EXPECT_EQ(result.outcome, ConfigCheck::SignatureMismatch) << to;
        EXPECT_NE(result.expected, result.stored);
    }
    // A different framing text gives a different digest.
    EXPECT_FALSE(verifyConfigSignature(example, SignatureFrame{"other prefix", frame.suffix}));
}

TEST_F(ConfigSignatureTest, NonAsciiOfTheSameEncodedLengthKeepsTheDigest)
{
    // Every byte above 127 hashes as '?', so "Ö" (C3 96) and "É" (C3 89) are alike to the digest.
    EXPECT_TRUE(verifyConfigSignature(replaceOnce(example,
                                                  "\xC3\x96"
                                                  "FFENTLICH",
                                                  "\xC3\x89"
                                                  "FFENTLICH"),
                                      frame));
    // "O" is one byte where "Ö" is two, so the canonical bytes change length and the digest
    // changes.
    EXPECT_FALSE(verifyConfigSignature(replaceOnce(example,
                                                   "\xC3\x96"
                                                   "FFENTLICH",
                                                   "O"
                                                   "FFENTLICH"),
                                       frame));
}

TEST_F(ConfigSignatureTest, SaysWhichCheckFailed)
{
    const auto stored = checkConfigBytes(example, frame).stored;
    std::string lower = stored;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A lowercased signature no longer matches, so the comparison is case-sensitive.
    EXPECT_EQ(checkConfigBytes(replaceOnce(example, stored, lower), frame).outcome, ConfigCheck::SignatureMismatch);
    // Relies on the example writing the signature last in its object, after a comma and four
    // spaces of indent.
    EXPECT_EQ(checkConfigBytes(replaceOnce(example, ",\n    \"signature\": \"" + stored + "\"", ""), frame).outcome,
              ConfigCheck::NoSignature);
    EXPECT_EQ(checkConfigBytes("{\"a\":1}", frame).outcome, ConfigCheck::NoVersionControl);
    EXPECT_EQ(checkConfigBytes("{\"version_control\":\"text\"}", frame).outcome, ConfigCheck::NoVersionControl);
    // Half the example is cut-off JSON; the outcome must carry a non-empty detail.
    const auto broken = checkConfigBytes(example.substr(0, example.size() / 2), frame);
    EXPECT_EQ(broken.outcome, ConfigCheck::NotJson);
    EXPECT_FALSE(broken.detail.empty());
    EXPECT_FALSE(isConfigFileValid(example.substr(0, 100)));
    EXPECT_FALSE(isConfigFileValid(""));
    EXPECT_TRUE(isConfigFileValid(example));
    // Each outcome must give a non-empty description.
    for (const auto& outcome : {ConfigCheck::Valid, ConfigCheck::NotJson, ConfigCheck::NoVersionControl,
                                ConfigCheck::NoSignature, ConfigCheck::SignatureMismatch})
        EXPECT_FALSE(describeConfigCheck({outcome, "A", "B", "why"}).empty());
}

} // namespace
} // namespace mkw::addin
