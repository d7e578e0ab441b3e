// The small text services of the configuration: SHA-1 against the openssl command, colour texts, locations.
#include "addin/config/colour_text.hpp"
#include "addin/config/location.hpp"
#include "addin/config/sha1_hex.hpp"
#include "addin/config/test_support.hpp"

#include <gtest/gtest.h>

namespace mkw::addin {
namespace {

TEST(Sha1Hex, AgreesWithOpenSslDgst)
{
    test::TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += static_cast<char>(i * 7);
    for (const std::string& text : {std::string(), std::string("abc"), bytes}) {
        test::writeFile(folder / "in", text);
        const auto output = test::run("openssl dgst -sha1 -r " + test::quoted(folder / "in"));
        std::string expected = output.substr(0, 40);
        for (auto& c : expected)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(sha1Hex(text), expected);
    }
}

TEST(ColourText, ReadsNamesAndNumbers)
{
    const std::pair<const char*, Colour> cases[] = {
        {"clRed", 0x0000FF},        {"CLRED", 0x0000FF},       {"clBlue", 0xFF0000},
        {"clGray", 0x808080},       {"clBtnFace", 0xFF00000F}, {"0", 0},
        {"255", 0x0000FF},          {"0x8B4513", 0x8B4513},    {"0X00ff00", 0x00FF00},
        {"$0080FF", 0x0080FF},      {"$FFFFFFFF", 0xFFFFFFFF}, {"-1", 0xFFFFFFFF},
        {"2147483647", 0x7FFFFFFF},
    };
    for (const auto& [text, colour] : cases) {
        const auto parsed = parseColourText(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, colour) << text;
    }
}

TEST(ColourText, RefusesWhatIsNeitherNameNorNumber)
{
    for (const char* text :
         {"", "red", "clRedd", "0x", "$", "12ab", " 12", "12 ", "0x1FFFFFFFF", "2147483648", "#FF0000", "1.5"})
        EXPECT_FALSE(parseColourText(text).has_value()) << '"' << text << '"';
}

TEST(ConfigLocation, TellsUrlsFromPaths)
{
    EXPECT_TRUE(isHttpLocation("http://example.invalid/c.json"));
    EXPECT_TRUE(isHttpLocation("HTTPS://example.invalid/c.json"));
    EXPECT_TRUE(isHttpLocation("httpfoo")); // the first four characters decide
    EXPECT_FALSE(isHttpLocation("htt"));
    EXPECT_FALSE(isHttpLocation("/srv/http/c.json"));
    EXPECT_FALSE(isHttpLocation(""));
}

TEST(ConfigLocation, LogsUrlsWithoutCredentialsQueryOrFragment)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://admin:s3cret@config.invalid/m.json", "https://***@config.invalid/m.json"},
        {"http://token@config.invalid:8080/m.json?x=1", "http://***@config.invalid:8080/m.json"},
        {"https://config.invalid/m.json?access_token=s3cret&v=2", "https://config.invalid/m.json"},
        {"https://config.invalid/m.json#token=s3cret", "https://config.invalid/m.json"},
        {"http://a:b@c@config.invalid", "http://***@config.invalid"},
        // Whatever stands before the last "@" may be a user name or password with an unescaped "/", "?" or "#":
        // nothing of it is shown, also where it is a path or a query.
        {"http://admin:pa?ss@host/ok", "http://***@host/ok"},
        {"http://admin:pa/ss@host/ok", "http://***@host/ok"},
        {"http://admin:pa#ss@host/ok", "http://***@host/ok"},
        {"http://admin:pa?ss@host/ok?more=1", "http://***@host/ok"},
        {"https://config.invalid?sig=a@b/c", "https://***@b/c"},
        {"http://config.invalid/path@with-at", "http://***@with-at"},
        {"http://admin:pa@ss@", "http://***@"},
        // Other spellings of the scheme and its slashes, and a URL that does not start with its scheme.
        {"HTTPS://admin:s3cret@config.invalid", "HTTPS://***@config.invalid"},
        {"http:\\\\admin:s3cret@config.invalid\\m.json", "http:\\\\***@config.invalid\\m.json"},
        {"http:admin:s3cret@config.invalid", "http:***@config.invalid"},
        {"http:///admin:s3cret@config.invalid", "http:///***@config.invalid"},
        {"httpadmin@config.invalid", "***@config.invalid"},
        {" http://admin:s3cret@config.invalid", "***@config.invalid"},
        {"ftp://admin:s3cret@config.invalid", "ftp://***@config.invalid"},
        {"/srv/share/markwarden.json", "/srv/share/markwarden.json"},
        {"/srv/share/#1/markwarden?.json", "/srv/share/#1/markwarden?.json"}, // a path keeps every character
        {"/srv/a@b/markwarden.json", "/srv/a@b/markwarden.json"},
        {"", ""},
    };
    for (const auto& [location, logged] : cases)
        EXPECT_EQ(redactLocation(location), logged) << location;
}

TEST(ConfigLocation, AReasonThatQuotesWhatIsNotShownIsNotShown)
{
    const std::string notShown = "the reason quotes a part of the location that is not shown";
    const struct {
        const char* location;
        const char* reason;
        std::string shown;
    } cases[] = {
        {"http://pa/ss@config.invalid/ok", "Could not resolve host: pa", notShown},
        {"http://ADMIN:pw@config.invalid/ok", "Could not resolve host: admin.example", notShown},
        {"http://admin:pw@config.invalid/ok", "Could not resolve host: config.invalid",
         "Could not resolve host: config.invalid"},
        {"http://config.invalid/ok", "Could not resolve host: config.invalid",
         "Could not resolve host: config.invalid"},
        {"/srv/admin@share/m.json", "no such file admin", "no such file admin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactReason(c.location, c.reason), c.shown) << c.location;
}

} // namespace
} // namespace mkw::addin
