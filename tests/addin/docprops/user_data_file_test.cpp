// The per-user data file: creation, completion, damaged files, the certificate entry; python3's json module reads
// every file written back.
#include "addin/core/add_in_fixture.hpp"
#include "addin/core/special_folder.hpp"
#include "addin/docprops/user_data_file.hpp"
#include "addin/docprops/user_data_peer.hpp"
#include "support/test_files.hpp"

#include "json/parser.hpp"
#include <sys/stat.h>

namespace {

using namespace mkw::addin;
using mkw::test::readFile;
using mkw::test::writeFile;

using mkw::addin::test::pythonReads;

// The expected path is built here from the profile's application data folder and the file name
// spelled out, so the first test compares userDataFilePath() with a path that does not come from
// it.
class UserDataFile : public AddInTest {
protected:
    std::filesystem::path file =
        *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA) / "MarkwardenUserData.json";
};

TEST_F(UserDataFile, LivesInTheApplicationDataFolderAndIsRefusedWithoutIt)
{
    EXPECT_EQ(userDataFilePath(), file);
    // Once the profile cannot resolve the folder, both the path and the reading without an
    // explicit path throw SpecialFolderError.
    machine.profile().setFolderResolvable(mkw::platform::CSIDL_APPDATA, false);
    EXPECT_THROW(userDataFilePath(), SpecialFolderError);
    EXPECT_THROW(readUserData(), SpecialFolderError);
}

TEST_F(UserDataFile, AFirstStartCreatesTheDefaultDocument)
{
    // Precondition: the fixture's profile starts without the file, so prepareUserDataFile has to
    // create it.
    ASSERT_FALSE(std::filesystem::exists(file));
    prepareUserDataFile(file);
    // pythonReads sorts keys and drops whitespace, so this compares content only: every list
    // starts empty, the font size is 10 and the certificate name is empty.
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":""},"categories":[],"font":{"size":10},"keywords":[],)"
                                 R"("quickSelect":[],"templates":[]})");
    // Rewritten by the writer at once: no blanks, no line end, and no temporary file left beside it.
    EXPECT_EQ(readFile(file).find_first_of(" \r\n"), std::string::npos);
    // Counting every folder entry whose name starts with the data file's name catches a leftover
    // temporary file; a count of exactly one means only the file itself remains.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        entries += entry.path().filename().string().starts_with("MarkwardenUserData") ? 1 : 0;
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(myCertName(readUserData(file)), "");
}

TEST_F(UserDataFile, MissingMembersAreAddedAndTheOthersKept)
{
    struct Case {
        const char* file;
        const char* afterwards; // as python3 reads it
    };
    // Each case is an existing file: a missing ECC entry is added with myCert "-" (not the empty
    // name of a first start), missing lists and font get their defaults, and present members keep
    // their values, including extra members inside ECC.
    const Case cases[] = {
        {R"({"categories":["A"],"templates":[],"keywords":["k"],"font":{"size":12},"quickSelect":[]})",
         R"({"ECC":{"myCert":"-"},"categories":["A"],"font":{"size":12},"keywords":["k"],"quickSelect":[],)"
         R"("templates":[]})"},
        {R"({"ECC":{"myCert":"me@example.org","extra":1},"keywords":[]})",
         R"({"ECC":{"extra":1,"myCert":"me@example.org"},"categories":[],"font":{"size":10},"keywords":[],)"
         R"("quickSelect":[],"templates":[]})"},
        // Members of another type are left alone; unknown members stay; text after the document is ignored.
        {"{\"categories\":\"x\",\"font\":7,\"ECC\":[],\"other\":{\"a\":[1,2]}}\r\ntrailing text",
         R"({"ECC":[],"categories":"x","font":7,"keywords":[],"other":{"a":[1,2]},"quickSelect":[],"templates":[]})"},
        {"{}", R"({"ECC":{"myCert":"-"},"categories":[],"font":{"size":10},"keywords":[],"quickSelect":[],)"
               R"("templates":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(file, c.file);
        // The same path is reused, and each case overwrites it before preparing.
        prepareUserDataFile(file);
        EXPECT_EQ(pythonReads(file), c.afterwards);
    }
}

TEST_F(UserDataFile, ADamagedFileIsReportedAndNeverOverwritten)
{
    // Cases: empty, cut short, an array, a string or a number as the whole document, a missing
    // colon, 600 nested brackets, and other malformed bytes.
    const std::string damaged[] = {"",   "{\"categories\":[", "[]",        "\"text\"",
                                   "42", "\xff\xfe{\0",       "{\"a\" 1}", std::string(600, '[')};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        writeFile(file, bytes);
        try {
            prepareUserDataFile(file);
            ADD_FAILURE() << "a damaged file was accepted";
        } catch (const UserDataFileError& e) {
            const std::string message = e.what();
            // Only the framing is checked: the message names the file and says it cannot be used,
            // and it ends with the repair advice; the parser's own reason in between is not
            // compared.
            EXPECT_TRUE(message.starts_with("ERROR: The per-user data file " + file.string() + " cannot be used: "))
                << message;
            EXPECT_TRUE(message.ends_with(" (please repair the file, or remove it so that Markwarden creates a new "
                                          "one when it starts)."))
                << message;
        }
        // The bytes stay as written, so a damaged file is never replaced by defaults.
        EXPECT_EQ(readFile(file), bytes);
        // Reading the file without preparing it first is refused in the same way.
        EXPECT_THROW(readUserData(file), UserDataFileError);
    }
}

// Only a regular file up to the cap is read: a device, a FIFO or a sparse gigabyte in its place is refused at once
// with the reason and left as it is; a file of exactly the cap is read.
TEST_F(UserDataFile, AFileThatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    // A FIFO without a writer would block an open for reading, so the refusal has to come from a
    // check that does not read it.
    const auto fifo = file.parent_path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto sparse = file.parent_path() / "sparse";
    writeFile(sparse, "");
    // resize_file makes a sparse file of 1 << 30 bytes (1 GiB) that has to be refused by its size
    // alone.
    std::filesystem::resize_file(sparse, std::uintmax_t{1} << 30);
    const auto oneTooMany = file.parent_path() / "one too many";
    // "{}" plus kMaxUserDataBytes - 1 blanks is kMaxUserDataBytes + 1 bytes, one byte over the
    // cap.
    writeFile(oneTooMany, "{}" + std::string(kMaxUserDataBytes - 1, ' '));
    const std::string tooLarge = "too large: more than " + std::to_string(kMaxUserDataBytes) + " bytes";
    const std::pair<std::filesystem::path, std::string> refused[] = {
        {"/dev/zero", "not a regular file"}, {fifo, "not a regular file"}, {sparse, tooLarge}, {oneTooMany, tooLarge}};
    for (const auto& [target, reason] : refused) {
        SCOPED_TRACE(target.string());
        std::filesystem::remove(file);
        // Each target is reached through a symlink at the data file's path, so the checks apply to
        // what the link points to, and afterwards the link itself must still be there.
        std::filesystem::create_symlink(target, file);
        try {
            prepareUserDataFile(file);
            ADD_FAILURE() << "the file was read";
        } catch (const UserDataFileError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot be used: cannot read " + file.string() + ": " + reason),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(std::filesystem::is_symlink(file));
    }
    std::filesystem::remove(file);
    // "{}" plus kMaxUserDataBytes - 2 blanks is exactly kMaxUserDataBytes bytes, the largest size
    // accepted; preparing then adds the missing ECC entry with "-".
    writeFile(file, "{}" + std::string(kMaxUserDataBytes - 2, ' '));
    prepareUserDataFile(file);
    EXPECT_EQ(myCertName(readUserData(file)), "-");
}

// A change that would make the file larger than the reader takes is refused, and the file stays as it was.
TEST_F(UserDataFile, AChangeThatWouldMakeTheFileTooLargeIsRefused)
{
    prepareUserDataFile(file);
    const std::string before = readFile(file);
    mkw::json::Value data = readUserData(file);
    // A single keyword of kMaxUserDataBytes characters makes the written document larger than the
    // cap, whatever else it holds.
    userDataArray(data, userdata::keywords).append(std::string(kMaxUserDataBytes, 'k'));
    try {
        writeUserData(file, data);
        ADD_FAILURE() << "the file was written";
    } catch (const UserDataFileError& e) {
        EXPECT_EQ(std::string(e.what()), "ERROR: The per-user data file " + file.string() +
                                             " cannot take this change: it would hold more than " +
                                             std::to_string(kMaxUserDataBytes) +
                                             " bytes (please delete categories, keywords or templates you no longer "
                                             "need).");
    }
    // The refusal comes before any write, so the earlier content is unchanged byte for byte.
    EXPECT_EQ(readFile(file), before);
}

TEST_F(UserDataFile, AFileThatCannotBeCreatedIsReported)
{
    // The parent folder does not exist, and the check at the end shows that preparing does not
    // create it either.
    const auto missing = file.parent_path() / "no such folder" / kUserDataFileName;
    try {
        prepareUserDataFile(missing);
        ADD_FAILURE() << "a file was made in a missing folder";
    } catch (const UserDataFileError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("ERROR: The per-user data file " + missing.string() +
                                                      " cannot be written: "))
            << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(UserDataFile, TheCertificateEntry)
{
    struct Case {
        const char* file;
        const char* name; // nullptr: reading fails
    };
    // A number is given as its text "5", an ECC object without myCert gives "", and a missing or
    // non-object ECC makes myCertName throw.
    const Case cases[] = {
        {R"({"ECC":{"myCert":"alice@example.org"}})", "alice@example.org"},
        {R"({"ECC":{"myCert":"-"}})", "-"},
        {R"({"ECC":{}})", ""},
        {R"({"ECC":{"myCert":5}})", "5"},
        {R"({"categories":[]})", nullptr},
        {R"({"ECC":"alice"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(file, c.file);
        const mkw::json::Value data = readUserData(file);
        if (c.name == nullptr) {
            EXPECT_THROW(myCertName(data), UserDataFileError);
        } else {
            EXPECT_EQ(myCertName(data), c.name);
        }
    }

    // Writing the name replaces the whole entry and keeps the rest of the file.
    writeFile(file, R"({"ECC":{"myCert":"-","old":"x"},"keywords":["k"]})");
    mkw::json::Value data = readUserData(file);
    // setMyCertName replaces the whole ECC object, so its "old" member is dropped while keywords
    // stay.
    setMyCertName(data, "bob@example.org");
    writeUserData(file, data);
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":"bob@example.org"},"keywords":["k"]})");
}

TEST_F(UserDataFile, EveryElementOfAListIsAnEntryAtItsOwnPosition)
{
    const auto data = mkw::json::parse_strict(
        R"({"categories":["a",5,{"x":1},null,""],"templates":[{"templateName":"T"},"T2",{"title":"no name"}],)"
        R"("keywords":"k"})");
    // Each element keeps its index: strings as they are, numbers as text, objects as compact JSON,
    // null and the empty string as "".
    EXPECT_EQ(userDataEntries(data, "categories"), (std::vector<std::string>{"a", "5", R"({"x":1})", "", ""}));
    // For templates only an object's templateName counts; a bare string or an object without that
    // member becomes an empty entry at its position.
    EXPECT_EQ(userDataEntries(data, "templates"), (std::vector<std::string>{"T", "", ""}));
    // A member that is not an array, or is missing, yields no entries and no exception.
    EXPECT_TRUE(userDataEntries(data, "keywords").empty());
    EXPECT_TRUE(userDataEntries(data, "quickSelect").empty());
}

TEST_F(UserDataFile, TextIsWrittenAsEscapedAsciiThatReadsBackUnchanged)
{
    prepareUserDataFile(file);
    mkw::json::Value data = readUserData(file);
    userDataArray(data, "categories").append("Ünterlagen/Büro \"a\"\t€");
    writeUserData(file, data);
    const std::string bytes = readFile(file);
    EXPECT_NE(bytes.find(R"("\u00dcnterlagen\/B\u00fcro \"a\"\t\u20ac")"), std::string::npos) << bytes;
    EXPECT_EQ(pythonReads(file), R"({"ECC":{"myCert":""},"categories":["Ünterlagen/Büro \"a\"\t€"],)"
                                 R"("font":{"size":10},"keywords":[],"quickSelect":[],"templates":[]})");
    // Reading back through get_array turns the escapes into the original UTF-8 text.
    EXPECT_EQ(readUserData(file).get_array("categories")->string_at(0), "Ünterlagen/Büro \"a\"\t€");

    // A list that is missing or of another type is refused by name, before anything is written.
    writeFile(file, R"({"categories":"x"})");
    data = readUserData(file);
    // Unlike userDataEntries, userDataArray throws both for a member of another type and for a
    // missing one.
    EXPECT_THROW(userDataArray(data, "categories"), UserDataFileError);
    EXPECT_THROW(userDataArray(data, "keywords"), UserDataFileError);
}

} // namespace
