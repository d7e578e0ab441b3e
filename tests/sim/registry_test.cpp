/*
 * Tests for the simulated registry. RegistryStore holds keys and values in memory, formats them as
 * a canonical text that starts with a header line, and parses that text back. FileRegistry opens
 * keys on its store and keeps its file equal to the formatted store after each accepted write. Key
 * paths and value names match ignoring case but keep the spelling they were first written with.
 * Parsing and lookups refuse malformed text and keys deeper or longer than Windows allows, and
 * report this as RegistryError.
 */
#include "sim/file_registry.hpp"
#include "sim/profile.hpp"
#include "sim/registry_store.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace {

using mkw::platform::RegistryError;
using mkw::platform::RootKey;
using mkw::sim::FileRegistry;
using mkw::sim::RegistryStore;
using mkw::sim::TemporaryFolder;

TEST(RegistryStore, FormatIsCanonicalAndParsesBackToTheSameBytes)
{
    TemporaryFolder folder;
    FileRegistry registry(folder.path() / "registry.txt");
    // The leading backslash is accepted, and the missing parents "Software" and "Zeta" are created
    // along the way; both appear as keys of their own in the formatted text.
    auto key = registry.openKey(RootKey::CurrentUser, "\\Software\\Zeta\\Alpha", true);
    // The empty name is the key's default value, which the format writes as @.
    key->writeString("", "default");
    // Quote and backslash are escaped; CR, LF and tab become \r, \n and \t; other control bytes,
    // 0x7f included, become \x with two lowercase hex digits; bytes above 0x7f pass through
    // unchanged.
    key->writeString("Quote\"Back\\slash", "line\r\nbreak\ttab \x01 \x7f \xc3\xa9");
    key->writeDword("count", 0xDEADBEEF);
    registry.openKey(RootKey::CurrentUser, "Software\\alpha", true); // an empty key is kept
    registry.openKey(RootKey::LocalMachine, "SOFTWARE\\MARK_WARDEN", true)->writeString("ConfigFile", "c:\\x.json");

    const std::string text = registry.store().format();
    // LocalMachine is written before CurrentUser. Keys sort ignoring case ("alpha" before "Zeta"),
    // with each parent before its children. Values sort ignoring case, with the default value
    // first, and a dword is written as eight lowercase hex digits.
    EXPECT_EQ(text, "MKW-REGISTRY 1\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\MARK_WARDEN]\n"
                    "\"ConfigFile\"=\"c:\\\\x.json\"\n"
                    "[HKEY_CURRENT_USER\\Software]\n"
                    "[HKEY_CURRENT_USER\\Software\\alpha]\n"
                    "[HKEY_CURRENT_USER\\Software\\Zeta]\n"
                    "[HKEY_CURRENT_USER\\Software\\Zeta\\Alpha]\n"
                    "@=\"default\"\n"
                    "\"count\"=dword:deadbeef\n"
                    "\"Quote\\\"Back\\\\slash\"=\"line\\r\\nbreak\\ttab \\x01 \\x7f \xc3\xa9\"\n");
    EXPECT_EQ(RegistryStore::parse(text).format(), text);
    // The file already holds the formatted text, so each write was saved without any explicit save
    // call.
    EXPECT_EQ(mkw::sim::readFileBytes(registry.file()), text);

    FileRegistry reloaded(registry.file());
    // A fresh FileRegistry on the same file finds the key and its values by other spellings.
    auto again = reloaded.openKey(RootKey::CurrentUser, "software\\zeta\\alpha", false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readString("QUOTE\"BACK\\SLASH"), "line\r\nbreak\ttab \x01 \x7f \xc3\xa9");
    EXPECT_EQ(again->readDword("Count"), 0xDEADBEEFu);
}

TEST(RegistryStore, RejectsMalformedFilesNamingTheLine)
{
    const std::string header = "MKW-REGISTRY 1\n";
    // Each case pairs a text with the line its error message must name. In order, the faults are:
    // an empty text; a wrong version; a last line without LF; a value before any key; a root the
    // format lacks; an empty path segment; an unclosed string; an unknown escape; a \x escape with
    // one digit; a dword that is not exactly eight hex digits; text after a value; two value names
    // that differ only in case; a blank line; and a raw tab inside a string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "line 1"},
        {"MKW-REGISTRY 2\n", "line 1"},
        {header + "[HKEY_CURRENT_USER\\A]", "line 2"}, // no line end
        {header + "\"a\"=\"b\"\n", "line 2"},          // value outside a key
        {header + "[HKEY_CLASSES_ROOT\\A]\n", "line 2"},
        {header + "[HKEY_CURRENT_USER\\A\\\\B]\n", "line 2"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"\\q\"\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"\\x4\"\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=dword:0000000g\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\" x\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\"\n\"A\"=\"c\"\n", "line 4"},
        {header + "[HKEY_CURRENT_USER\\A]\n\n", "line 3"},
        {header + "[HKEY_CURRENT_USER\\A]\n\"a\"=\"\t\"\n", "line 3"},
    };
    // Parse must throw RegistryError; returning normally, or throwing any other type, fails the
    // case.
    for (const auto& [text, line] : cases) {
        try {
            RegistryStore::parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const RegistryError& e) {
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
    }
}

TEST(FileRegistry, KeysOpenWithOrWithoutCreating)
{
    TemporaryFolder folder;
    FileRegistry registry(folder.path() / "registry.txt");
    // Opening without create returns nullptr and makes nothing, not even the parent "Software".
    EXPECT_EQ(registry.openKey(RootKey::CurrentUser, "Software\\Missing", false), nullptr);
    EXPECT_FALSE(registry.keyExists(RootKey::CurrentUser, "Software"));
    EXPECT_NE(registry.openKey(RootKey::CurrentUser, "Software\\Missing", true), nullptr);
    EXPECT_TRUE(registry.keyExists(RootKey::CurrentUser, "SOFTWARE\\MISSING"));
    // Each root is a separate tree, so the key created under CurrentUser does not exist under
    // LocalMachine.
    EXPECT_FALSE(registry.keyExists(RootKey::LocalMachine, "Software\\Missing"));
    // A line break in a key name is refused even when creating, since the file format could not
    // hold it.
    EXPECT_THROW(registry.openKey(RootKey::CurrentUser, "Software\\Bad\nName", true), RegistryError);
}

TEST(FileRegistry, ReadingAValueAsTheWrongKindRaises)
{
    TemporaryFolder folder;
    FileRegistry registry(folder.path() / "registry.txt");
    auto key = registry.openKey(RootKey::LocalMachine, "SOFTWARE\\MARK_WARDEN", true);
    key->writeDword("ConfigFile", 7);
    key->writeString("Text", "7");
    // A value keeps the kind it was written with, and reading it as the other kind throws; an
    // absent value gives nullopt instead.
    EXPECT_THROW(key->readString("ConfigFile"), RegistryError);
    EXPECT_THROW(key->readDword("Text"), RegistryError);
    EXPECT_EQ(key->readString("Absent"), std::nullopt);
    EXPECT_EQ(key->readDword("Absent"), std::nullopt);
    key->writeString("configfile", "now text"); // replaces, keeping the first spelling
    EXPECT_EQ(key->readString("ConfigFile"), "now text");
    EXPECT_EQ(key->valueNames(), std::vector<std::string>({"ConfigFile", "Text"}));
}

TEST(FileRegistry, DeletingAKeyRemovesItsSubtreeAndOpenHandlesThenRaise)
{
    TemporaryFolder folder;
    FileRegistry registry(folder.path() / "registry.txt");
    auto key = registry.openKey(RootKey::CurrentUser, "A\\B\\C", true);
    key->writeDword("x", 1);
    // The path matches ignoring case, and deleting B also removes C below it. A second delete
    // finds nothing and returns false.
    EXPECT_TRUE(registry.deleteKey(RootKey::CurrentUser, "a\\b"));
    EXPECT_FALSE(registry.deleteKey(RootKey::CurrentUser, "a\\b"));
    EXPECT_TRUE(registry.keyExists(RootKey::CurrentUser, "A"));
    EXPECT_FALSE(registry.keyExists(RootKey::CurrentUser, "A\\B\\C"));
    // The handle to the deleted C stays alive but throws on use.
    EXPECT_THROW(key->readDword("x"), RegistryError);
    // An empty path, which names the root itself, is refused.
    EXPECT_THROW(registry.deleteKey(RootKey::CurrentUser, ""), RegistryError);
    EXPECT_EQ(FileRegistry(registry.file()).store().format(), "MKW-REGISTRY 1\n[HKEY_CURRENT_USER\\A]\n");
}

// Joins depth copies of name with backslashes: keyPath(3) gives "k\k\k". A depth of 0 or 1 gives
// just the name.
std::string keyPath(std::size_t depth, const std::string& name = "k")
{
    std::string path = name;
    for (std::size_t i = 1; i < depth; ++i)
        path += "\\" + name;
    return path;
}

// The writer never makes a file the reader refuses: a value that would make the file larger than a profile's registry
// may be is refused, whether it adds a value or replaces one, and the registry and its file stay as they were.
TEST(FileRegistry, AValueThatWouldOutgrowTheFileIsRefusedAndTakenBack)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "registry.txt";
    FileRegistry registry(file);
    auto key = registry.openKey(RootKey::CurrentUser, "Software\\A", true);
    key->writeString("Kept", "old");
    const std::string before = mkw::sim::readFileBytes(file);
    // One value of kMaxReadFileBytes characters already reaches the limit before the header and
    // the key line are added, so the formatted file would be larger than the reader accepts.
    const std::string huge(mkw::sim::kMaxReadFileBytes, 'x');
    // Replacing "Kept" under another spelling is refused as well, and the old value stays.
    EXPECT_THROW(key->writeString("kept", huge), RegistryError);
    EXPECT_THROW(key->writeString("New", huge), RegistryError);
    EXPECT_EQ(key->readString("Kept"), "old");
    EXPECT_FALSE(key->valueExists("New"));
    EXPECT_EQ(key->valueNames(), std::vector<std::string>{"Kept"});
    // Both the file bytes and a fresh reload equal the state from before the refused writes.
    EXPECT_EQ(mkw::sim::readFileBytes(file), before);
    EXPECT_EQ(FileRegistry(file).store().format(), before);
}

TEST(RegistryStore, RefusesKeysDeeperOrLongerThanWindowsAllows)
{
    RegistryStore store;
    // Exactly 512 levels and a 255-character name are the largest keys accepted.
    EXPECT_NE(store.find(RootKey::CurrentUser, keyPath(512), true), nullptr);
    EXPECT_NE(store.find(RootKey::CurrentUser, std::string(255, 'n'), true), nullptr);
    std::string accented; // 255 characters, 510 bytes: the limit counts characters
    for (int i = 0; i < 255; ++i)
        accented += "\xc3\xa9";
    EXPECT_NE(store.find(RootKey::CurrentUser, accented, true), nullptr);
    const std::pair<std::string, std::string> refused[] = {
        {keyPath(513), "more than 512 levels deep"},
        {keyPath(1'000'000), "more than 512 levels deep"},
        {"Software\\" + std::string(256, 'n'), "more than 255 characters"},
        {accented + "\xc3\xa9", "more than 255 characters"},
    };
    for (const auto& [path, message] : refused) {
        // The limits hold both when creating and when only looking up.
        for (bool create : {true, false}) {
            try {
                store.find(RootKey::CurrentUser, path, create);
                ADD_FAILURE() << path.size();
            } catch (const RegistryError& e) {
                EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
                // The message never quotes the whole path. For keyPath(1'000'000) that would be
                // 1,999,999 bytes.
                EXPECT_LT(std::string(e.what()).size(), 300u);
            }
        }
    }
    // The same limits hold for a registry file.
    EXPECT_THROW(RegistryStore::parse("MKW-REGISTRY 1\n[HKEY_CURRENT_USER\\" + keyPath(100'000) + "]\n"),
                 RegistryError);
    // A deep key formats and parses back.
    const std::string text = store.format();
    // The store now holds the 512-level and 255-character keys, and they round-trip through format
    // and parse.
    EXPECT_EQ(RegistryStore::parse(text).format(), text);
}

// Two FileRegistry objects on one file save 300 times each from two threads. Each save must use
// its own temporary file, or one save would overwrite or rename the other's.
TEST(FileRegistry, TwoRegistriesOnOneFileSaveWithoutCollidingOnATemporaryFile)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "registry.txt";
    auto saveOften = [&](const char* name) {
        FileRegistry registry(file);
        auto key = registry.openKey(RootKey::CurrentUser, name, true);
        for (std::uint32_t i = 0; i < 300; ++i)
            key->writeDword("n", i);
    };
    // An exception escaping a std::thread function would end the process, so it is caught and
    // checked after join.
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            saveOften("Other");
        } catch (...) {
            failure = std::current_exception();
        }
    });
    EXPECT_NO_THROW(saveOften("One"));
    other.join();
    EXPECT_FALSE(failure);
    // Only registry.txt remains, so every temporary file was renamed or removed.
    const auto left = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    EXPECT_EQ(left, 1); // the registry file alone: no temporary file stays behind
}

} // namespace
