// The libcurl download against real servers on 127.0.0.1: the success path, refusals, limits and TLS checks.
#include "addin/config/test_support.hpp"
#include "sim/curl_http_client.hpp"

#include <gtest/gtest.h>

namespace mkw {
using platform::HttpOptions;
namespace {

using test::TempFolder;
using test::TestServer;

// markwarden.json is small, while big.json at 70000 bytes is over the 65536 byte cap in limits.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFile(folder / "markwarden.json", "{\"a\":1}\n");
        test::writeFile(folder / "big.json", std::string(70'000, 'b'));
    }
    TempFolder folder;
    HttpOptions limits{std::chrono::milliseconds(2'000), std::chrono::milliseconds(5'000), 65'536, {}};
};

TEST_F(HttpClientTest, DownloadsTheBodyOfA200Answer)
{
    TestServer server(folder.path());
    sim::CurlHttpClient client;
    const auto response = client.get(server.url("/markwarden.json"), limits);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\":1}\n");
}

TEST_F(HttpClientTest, RefusesMissingFilesRedirectsAndOtherSchemes)
{
    TestServer server(folder.path());
    sim::CurlHttpClient client;
    const auto missing = client.get(server.url("/absent.json"), limits);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body.empty());

    // A redirect is not followed: it fails and keeps the 302 status.
    const auto redirect = client.get(server.url("/redirect"), limits);
    EXPECT_FALSE(redirect.ok);
    EXPECT_EQ(redirect.status, 302);

    // Schemes other than HTTP(S) are refused.
    EXPECT_FALSE(client.get("file://" + (folder / "markwarden.json").string(), limits).ok);
}

TEST_F(HttpClientTest, StopsAtTheSizeCap)
{
    TestServer server(folder.path());
    sim::CurlHttpClient client;
    const auto declared = client.get(server.url("/big.json"), limits); // announces its length
    EXPECT_FALSE(declared.ok);
    EXPECT_NE(declared.error.find("larger"), std::string::npos) << declared.error;

    // Over the cap with no declared length, no partial body is kept.
    const auto streamed = client.get(server.url("/endless"), limits); // never ends, no length
    EXPECT_FALSE(streamed.ok);
    EXPECT_TRUE(streamed.body.empty());
}

TEST_F(HttpClientTest, GivesUpOnSlowAndUnreachableServers)
{
    sim::CurlHttpClient client;
    int closedPort;
    {
        TestServer server(folder.path());
        closedPort = server.port();
        // The 300 ms second timeout makes the slow answer fail; status 0 means no HTTP status was
        // received.
        const auto slow = client.get(server.url("/slow/markwarden.json"),
                                     {std::chrono::milliseconds(2'000), std::chrono::milliseconds(300), 65'536, {}});
        EXPECT_FALSE(slow.ok);
        EXPECT_EQ(slow.status, 0);
    }
    // The server was destroyed at the end of the block, so this connection is refused, and the
    // error must say why.
    const auto refused = client.get("http://127.0.0.1:" + std::to_string(closedPort) + "/markwarden.json", limits);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());
}

TEST_F(HttpClientTest, HttpsChecksTheCertificateAndTheHostName)
{
    TempFolder pkiFolder;
    const test::TestPki pki(pkiFolder.path());
    HttpOptions trusting = limits;
    trusting.caFile = pki.ca();
    {
        TestServer server(folder.path(), pki.cert("good"), pki.key("good"));
        const auto trusted = sim::CurlHttpClient().get(server.url("/markwarden.json", "https"), trusting);
        EXPECT_TRUE(trusted.ok) << trusted.error;
        EXPECT_EQ(trusted.body, "{\"a\":1}\n");

        // The system's store does not know the test authority.
        EXPECT_FALSE(sim::CurlHttpClient().get(server.url("/markwarden.json", "https"), limits).ok);
    }
    // A certificate from the trusted authority but for another host name must still be refused.
    TestServer elsewhere(folder.path(), pki.cert("wronghost"), pki.key("wronghost"));
    const auto wrongHost = sim::CurlHttpClient().get(elsewhere.url("/markwarden.json", "https"), trusting);
    EXPECT_FALSE(wrongHost.ok);
}

} // namespace
} // namespace mkw
