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
        {"https://admin:s3cret@config.invalid/m.json", "https://config.invalid/m.json"},
        {"http://token@config.invalid:8080/m.json?x=1", "http://config.invalid:8080/m.json"},
        {"https://config.invalid/m.json?access_token=s3cret&v=2", "https://config.invalid/m.json"},
        {"https://config.invalid/m.json#token=s3cret", "https://config.invalid/m.json"},
        {"https://config.invalid?sig=a@b/c", "https://config.invalid"},
        {"http://a:b@c@config.invalid", "http://config.invalid"},
        {"http://config.invalid/path@with-at", "http://config.invalid/path@with-at"},
        {"/srv/share/markwarden.json", "/srv/share/markwarden.json"},
        {"/srv/share/#1/markwarden?.json", "/srv/share/#1/markwarden?.json"}, // a path keeps every character
        {"", ""},
    };
    for (const auto& [location, logged] : cases)
        EXPECT_EQ(redactLocation(location), logged);
}

} // namespace
} // namespace mkw::addin
