// Fetching the configuration from real HTTP(S) servers and file paths: which source wins, what is reported, and what
// is left on disk.
#include "addin/config/fetch.hpp"
#include "addin/config/test_support.hpp"
#include "sim/curl_http_client.hpp"

#include "json/parser.hpp"
#include "json/writer.hpp"
#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

using test::kExample;

// Fixture for fetch tests: a served folder holds a valid, a tampered and a truncated config, and
// the context hooks collect notices and alarms into members so each test can check what was
// reported.
class ConfigFetchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(served.path());
        test::writeFile(served / "markwarden.json", example);
        test::writeFile(served / "tampered.json", tampered);
        // The first 200 bytes of the example cut it off mid-text; the corrupt-primary test expects
        // this to be reported as "9:10: not JSON: unterminated string".
        test::writeFile(served / "broken.json", example.substr(0, 200));
        context.localCopy = appData / "Markwarden.json";
        // Sources are 1-based: source 1 reads locations[0] (primary) and source 2 reads
        // locations[1] (secondary); any other number makes at() throw.
        context.location = [this](int source) { return locations.at(source - 1); };
        context.notify = [this](const std::string& message) { notices.push_back(message); };
        // Counts calls, so a test can require exactly one alarm when nothing valid is found and
        // none otherwise.
        context.reportUnavailable = [this] { ++alarms; };
        context.http = &http;
        // The 1 << 20 = 1048576 byte cap is the limit the size notices quote, for HTTP and file
        // sources alike; the empty last field leaves caFile unset until the HTTPS test fills it.
        context.httpOptions = {std::chrono::milliseconds(2'000), std::chrono::milliseconds(5'000), 1 << 20, {}};
    }

    // Starts a server only to learn a free port, then lets it close at the end of the block, so
    // the URL points at a port that nothing listens on any more.
    std::string unreachableUrl()
    {
        int port;
        {
            test::TestServer closed(served.path());
            port = closed.port();
        }
        return "http://127.0.0.1:" + std::to_string(port) + "/markwarden.json";
    }

    // Whether anything but the local copy is in its folder: no temporary copy, of whatever name, outlives a fetch.
    bool temporaryCopyLeft() const
    {
        // Any entry other than the local copy counts as left over; an absent local copy is not
        // one.
        for (const auto& entry : std::filesystem::directory_iterator(appData.path()))
            if (entry.path() != context.localCopy) return true;
        return false;
    }

    test::TempFolder served;
    test::TempFolder appData;
    const std::string example = test::readFile(kExample);
    // Changing one value keeps the text valid JSON but breaks its signature, which fetching must
    // report as "the signature does not match"; kExample must contain "clRed", or find yields npos
    // and replace throws std::out_of_range.
    const std::string tampered = [this] {
        std::string text = example;
        text.replace(text.find("clRed"), 5, "clLime");
        return text;
    }();
    sim::CurlHttpClient http;
    ConfigFetchContext context;
    // Both sources start empty, which is reported as NOT REACHABLE with nothing after the dash.
    std::vector<std::string> locations{"", ""};
    std::vector<std::string> notices;
    int alarms = 0;
};

// The alternate only warns about the primary and still refreshes the local copy with what it
// loaded.
TEST_F(ConfigFetchTest, PrimaryUnreachableAndAlternateValid)
{
    test::TestServer server(served.path());
    locations = {unreachableUrl(), server.url("/markwarden.json")};
    const auto loaded = fetchConfigFile(context);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, example);
    ASSERT_EQ(notices.size(), 1u);
    // Only the prefix is fixed, because the reason in parentheses comes from the HTTP client.
    EXPECT_TRUE(notices[0].starts_with("WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + locations[0] + " ("))
        << notices[0]; // with the client's reason
    EXPECT_EQ(test::readFile(context.localCopy), example);
    EXPECT_EQ(alarms, 0);
    EXPECT_FALSE(temporaryCopyLeft());
}

// With no source reachable, a valid local copy is served without an alarm; empty locations give
// notices with no reason appended.
TEST_F(ConfigFetchTest, BothUnreachableWithAValidLocalCopy)
{
    test::writeFile(context.localCopy, example);
    const auto loaded = fetchConfigFile(context);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, example);
    EXPECT_EQ(notices, (std::vector<std::string>{"WARNING - PRIMARY CONFIG FILE NOT REACHABLE - ",
                                                 "WARNING - SECONDARY CONFIG FILE NOT REACHABLE - "}));
    EXPECT_EQ(alarms, 0);
    EXPECT_FALSE(temporaryCopyLeft());
}

// No local copy exists, so after both sources fail the error notice and one alarm follow, and no
// local copy is created.
TEST_F(ConfigFetchTest, NothingValidReportsAndAlarms)
{
    test::TestServer server(served.path());
    locations = {server.url("/absent.json"), (served / "tampered.json").string()};
    EXPECT_FALSE(fetchConfigFile(context).has_value());
    EXPECT_EQ(
        notices,
        (std::vector<std::string>{
            "WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + locations[0] + " (the server answered with status 404)",
            "WARNING - SECONDARY CONFIG FILE INTEGRITY CORRUPT - " + locations[1] + " (the signature does not match)",
            "ERROR - NO CONFIGURATION FILE AVAILABLE",
        }));
    EXPECT_EQ(alarms, 1);
    EXPECT_FALSE(std::filesystem::exists(context.localCopy));
    EXPECT_FALSE(temporaryCopyLeft());
}

TEST_F(ConfigFetchTest, FailedSourcesNeverReplaceTheLocalCopy)
{
    // An older valid copy, then a corrupt primary and an oversized alternate: the older copy serves.
    test::writeFile(context.localCopy, example);
    // 2 << 20 = 2097152 spaces plus the example exceeds the 1048576 byte cap.
    test::writeFile(served / "huge.json", std::string(2 << 20, ' ') + example);
    test::TestServer server(served.path());
    locations = {server.url("/broken.json"), server.url("/huge.json")};
    const auto loaded = fetchConfigFile(context);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(notices, (std::vector<std::string>{"WARNING - PRIMARY CONFIG FILE CORRUPT - " + locations[0] +
                                                     " (9:10: not JSON: unterminated string)",
                                                 "WARNING - SECONDARY CONFIG FILE NOT REACHABLE - " + locations[1] +
                                                     " (the answer is larger than 1048576 bytes)"}));
    EXPECT_EQ(test::readFile(context.localCopy), example);
    EXPECT_FALSE(temporaryCopyLeft());
}

// File sources are refused before reading: 1048577 bytes is one byte over the cap, and a folder or
// /dev/zero is not a regular file.
TEST_F(ConfigFetchTest, AFileSourceSaysWhyItCannotBeReached)
{
    test::writeFile(served / "huge.json", std::string((1 << 20) + 1, ' '));
    const std::pair<std::string, std::string> cases[] = {
        {(served / "huge.json").string(), " (too large: more than 1048576 bytes)"},
        {(served / "absent.json").string(), " (no such file)"},
        {served.path().string(), " (not a regular file)"},
        {"/dev/zero", " (not a regular file)"},
    };
    for (const auto& [location, reason] : cases) {
        // Notices accumulate across loop cases, and the empty secondary adds its own, so only the
        // first is compared.
        notices.clear();
        locations = {location, ""};
        EXPECT_FALSE(fetchConfigFile(context).has_value());
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.front(), "WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + location + reason);
    }
}

// Each notice says why, as markwarden-config verify does, but never the digest the file should carry: under the site's
// framing texts that would sign whatever the file was changed into.
TEST_F(ConfigFetchTest, EachFailedCheckSaysWhy)
{
    // A signed-shaped file that lacks only the signature member, to reach the second "not signed"
    // reason.
    json::Value noSignature = json::parse_file_bytes(example);
    noSignature.get_object("version_control")->remove("signature");
    // The CRLF case shows positions are line:column with CRLF counted as one break: the missing
    // comma is reported at 3:3, the quote before "b".
    const std::pair<std::string, std::string> cases[] = {
        {"{\r\n  \"a\": 1\r\n  \"b\": 2\r\n}", "CORRUPT - LOCATION (3:3: not JSON: expected ',' or '}')"},
        {"", "CORRUPT - LOCATION (1:1: not JSON: unexpected end of text)"},
        {"{\"a\": 1}", "INTEGRITY CORRUPT - LOCATION (not signed: no \"version_control\" object)"},
        {json::saved_text(noSignature),
         "INTEGRITY CORRUPT - LOCATION (not signed: no \"signature\" member in \"version_control\")"},
        {tampered, "INTEGRITY CORRUPT - LOCATION (the signature does not match)"},
    };
    // The digest under which the tampered text would pass; no notice may contain it.
    const std::string digest = configDigest(tampered, context.frame);
    for (const auto& [bytes, notice] : cases) {
        SCOPED_TRACE(notice);
        test::writeFile(served / "faulty.json", bytes);
        locations = {(served / "faulty.json").string(), ""};
        notices.clear();
        EXPECT_FALSE(fetchConfigFile(context).has_value());
        ASSERT_FALSE(notices.empty());
        std::string expected = "WARNING - PRIMARY CONFIG FILE " + notice;
        // 8 is the length of "LOCATION", the placeholder replaced by the real path.
        expected.replace(expected.find("LOCATION"), 8, locations[0]);
        EXPECT_EQ(notices.front(), expected);
        EXPECT_EQ(notices.front().find(digest), std::string::npos);
    }
}

// The secondary still loads despite its query, so exactly one notice is expected, and it shows the
// primary without its query and fragment.
TEST_F(ConfigFetchTest, LocationsAreShownWithoutTheirQuery)
{
    test::TestServer server(served.path());
    const auto url = server.url("/markwarden.json");
    locations = {server.url("/absent.json") + "?access_token=s3cret#frag", url + "?access_token=s3cret"};
    ASSERT_TRUE(fetchConfigFile(context).has_value());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + server.url("/absent.json") +
                              " (the server answered with status 404)");
}

// No notice at all shows the unreachable secondary is not tried once the primary is valid, and the
// tampered local copy is overwritten.
TEST_F(ConfigFetchTest, AValidPrimaryReplacesAnInvalidLocalCopy)
{
    test::writeFile(context.localCopy, tampered);
    locations = {(served / "markwarden.json").string(), "/no/such/folder/markwarden.json"};
    const auto loaded = fetchConfigFile(context);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(test::readFile(context.localCopy), example);
}

TEST_F(ConfigFetchTest, HttpsWithTheTestAuthority)
{
    test::TempFolder pkiFolder;
    const test::TestPki pki(pkiFolder.path());
    test::TestServer server(served.path(), pki.cert("good"), pki.key("good"));
    locations = {server.url("/markwarden.json", "https"), ""};

    // Without the test authority the server is not trusted.
    EXPECT_FALSE(fetchConfigFile(context).has_value());
    EXPECT_TRUE(notices.front().starts_with("WARNING - PRIMARY CONFIG FILE NOT REACHABLE - " + locations[0] + " ("))
        << notices.front();

    notices.clear();
    // With the test authority as CA file the same server is trusted.
    context.httpOptions.caFile = pki.ca();
    const auto loaded = fetchConfigFile(context);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, example);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ConfigFetchTest, LocationsAreReportedWithoutCredentials)
{
    test::TestServer server(served.path());
    const auto url = server.url("/absent.json");
    locations = {"http://admin:s3cret@" + url.substr(7), ""};
    fetchConfigFile(context);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front(), "WARNING - PRIMARY CONFIG FILE NOT REACHABLE - http://***@" + url.substr(7) +
                                   " (the server answered with status 404)");
    // No notice at all may contain the password.
    for (const auto& notice : notices)
        EXPECT_EQ(notice.find("s3cret"), std::string::npos) << notice;
}

} // namespace
} // namespace mkw::addin
