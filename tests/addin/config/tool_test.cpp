// markwarden-config, run as the administrator runs it: sign, verify, digest and canonical.
#include "addin/config/signature.hpp"
#include "addin/config/test_support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace mkw::addin {
namespace {

const std::string kTool = MKW_BINARY_DIR "/src/tools/markwarden-config";
const std::string kExample = MKW_SOURCE_DIR "/examples/markwarden.json";

struct Outcome {
    int status;
    std::string output;
};

Outcome tool(const std::string& arguments)
{
    FILE* pipe = popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ConfigToolTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const std::filesystem::path file = folder / "markwarden.json";
    const std::string example = test::readFile(kExample);
};

TEST_F(ConfigToolTest, VerifiesTheExampleAndSaysWhatFailed)
{
    test::writeFile(file, example);
    auto verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("valid"), std::string::npos);

    std::string tampered = example;
    tampered.replace(tampered.find("clRed"), 5, "clBlue");
    test::writeFile(file, tampered);
    verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 1);
    EXPECT_NE(verified.output.find("does not match"), std::string::npos) << verified.output;

    test::writeFile(file, "{\"a\":");
    verified = tool("verify " + test::quoted(file));
    EXPECT_EQ(verified.status, 1);
    EXPECT_NE(verified.output.find("not a JSON document"), std::string::npos) << verified.output;

    EXPECT_EQ(tool("verify " + test::quoted(folder / "absent.json")).status, 1);
    EXPECT_EQ(tool("frobnicate " + test::quoted(file)).status, 2);
    EXPECT_EQ(tool("").status, 2);
}

TEST_F(ConfigToolTest, SignKeepsTheLayoutAndOnlyChangesTheSignature)
{
    std::string edited = example;
    edited.replace(edited.find("\"1.4\""), 5, "\"1.5\"");
    test::writeFile(file, edited);
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 1);
    const auto signedOutcome = tool("sign " + test::quoted(file));
    ASSERT_EQ(signedOutcome.status, 0) << signedOutcome.output;
    const std::string signed_ = test::readFile(file);
    EXPECT_EQ(signed_.size(), edited.size());
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 0);
    const auto digest = tool("digest " + test::quoted(file)).output.substr(0, 40);
    EXPECT_NE(signed_.find("\"signature\": \"" + digest + "\""), std::string::npos);
}

TEST_F(ConfigToolTest, SignAddsAMissingSignatureByRewritingTheDocument)
{
    test::writeFile(file,
                    "{\"version_control\": {\"date\": \"today\"},\n \"classifications\": [{\"real\": \"\xC3\x96\"}]}");
    ASSERT_EQ(tool("sign " + test::quoted(file)).status, 0);
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 0) << test::readFile(file);
    test::writeFile(file, "{\"classifications\": []}");
    ASSERT_EQ(tool("sign " + test::quoted(file)).status, 0);
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 0) << test::readFile(file);
    EXPECT_TRUE(verifyConfigSignature(test::readFile(file), SignatureFrame{}));
}

TEST_F(ConfigToolTest, CanonicalBytesFramedHashToTheDigest)
{
    test::writeFile(file, example);
    const auto canonical = tool("canonical " + test::quoted(file));
    ASSERT_EQ(canonical.status, 0);
    const SignatureFrame frame;
    test::writeFile(folder / "framed", frame.prefix + canonical.output + frame.suffix);
    std::string dgst = test::run("openssl dgst -sha1 -r " + test::quoted(folder / "framed")).substr(0, 40);
    for (auto& c : dgst)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(tool("digest " + test::quoted(file)).output, dgst + "\n");
}

TEST_F(ConfigToolTest, OtherFramingTexts)
{
    test::writeFile(file, example);
    ASSERT_EQ(tool("--prefix P --suffix S sign " + test::quoted(file)).status, 0);
    EXPECT_EQ(tool("verify " + test::quoted(file)).status, 1);
    EXPECT_EQ(tool("--prefix P --suffix S verify " + test::quoted(file)).status, 0);
    EXPECT_TRUE(verifyConfigSignature(test::readFile(file), SignatureFrame{"P", "S"}));
}

} // namespace
} // namespace mkw::addin
