// Saving documents, and python3's json module as the independent reader and writer of the same texts.
#include "support.hpp"

#include "json/file_writer.hpp"
#include "json/parser.hpp"
#include "json/regular_file.hpp"
#include "json/text_decoding.hpp"
#include "json/writer.hpp"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace mkw::json {
namespace {

using testing::TempFolder;

std::size_t entries_in(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(Save, WritesTheSavedTextInPlaceOfTheOldFile)
{
    TempFolder folder;
    const auto file = folder.write("MarkwardenUserData.json",
                                   "{\"categories\":[],\"templates\":[],\"keywords\":[], \"font\": {\"size\": 10}, "
                                   "\"quickSelect\":[], \"ECC\": {\"myCert\": \"\"}}\r\n");
    ::chmod(file.c_str(), 0640);
    Value doc = parse_file(file);
    doc.get_array("categories")
        ->append("Fran\xc3\xa7"
                 "ais/Intern");
    doc.Save(file);
    EXPECT_EQ(testing::read_bytes(file),
              R"({"categories":["Fran\u00e7ais\/Intern"],"ECC":{"myCert":""},"templates":[],"quickSelect":[],)"
              R"("keywords":[],"font":{"size":10}})");
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "permissions of the replaced file are kept";
    EXPECT_EQ(entries_in(folder.path()), 1u) << "no temporary file is left behind";
    EXPECT_EQ(parse_file(file), doc);
}

TEST(Save, FailureLeavesNothingBehind)
{
    TempFolder folder;
    const Value doc = parse_strict(R"({"a":1})");
    EXPECT_THROW(doc.Save(folder.path() / "missing" / "data.json"), FileError);
    EXPECT_THROW(doc.Save(folder.path()), FileError); // a folder cannot be replaced by a file
    EXPECT_EQ(entries_in(folder.path()), 0u);
    EXPECT_THROW(write_file_atomically(folder.path() / "", "x"), FileError);
}

// A file that others may replace is written over only when the file it displaces is the one read; any other is put
// back, and nothing is left beside it either way.
TEST(Save, ReplacesOnlyTheFileRead)
{
    TempFolder folder;
    const auto file = folder.write("config.json", "read");
    const auto holds = [](const char* text) {
        return [text](const std::filesystem::path& displaced) { return testing::read_bytes(displaced) == text; };
    };
    EXPECT_TRUE(replace_file_read(file, "signed", holds("read")));
    EXPECT_EQ(testing::read_bytes(file), "signed");
    EXPECT_EQ(entries_in(folder.path()), 1u);

    // Another file has taken the place of the one read: it stays.
    folder.write("config.json", "theirs");
    EXPECT_FALSE(replace_file_read(file, "signed again", holds("read")));
    EXPECT_EQ(testing::read_bytes(file), "theirs");
    EXPECT_EQ(entries_in(folder.path()), 1u);

    std::filesystem::remove(file);
    EXPECT_FALSE(replace_file_read(file, "signed again", holds("read")));
    EXPECT_EQ(entries_in(folder.path()), 0u);
}

// A reader with a limit stops past it, so a file too large is told by its size without being read whole.
TEST(ReadFileBytes, StopsPastTheLimitAndNamesWhatCannotBeRead)
{
    TempFolder folder;
    const std::string large(200000, 'x');
    const auto file = folder.write("large.bin", large);
    EXPECT_EQ(read_file_bytes(file), large);
    EXPECT_EQ(read_file_bytes(file, large.size()), large);
    const std::string head = read_file_bytes(file, 10);
    EXPECT_GT(head.size(), 10u);
    EXPECT_LT(head.size(), large.size());
    const auto fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [path, reason] :
         {std::pair{folder.path() / "absent", "No such file or directory"}, std::pair{folder.path(), "Is a directory"},
          std::pair{fifo, "not a regular file"}, std::pair{std::filesystem::path("/dev/zero"), "not a regular file"}}) {
        try {
            read_file_bytes(path);
            ADD_FAILURE() << path;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot read " + path.string() + ": " + reason);
        }
    }
}

// From an offset on, a read takes the rest of the file; a limited read takes a whole file or refuses it as too large,
// a sparse gigabyte as quickly as a small file.
TEST(ReadFileBytes, ReadsFromAnOffsetAndALimitedReadTakesAWholeFileOrNone)
{
    TempFolder folder;
    const std::string text = "0123456789";
    const auto file = folder.write("digits.txt", text);
    EXPECT_EQ(read_file_bytes(file, SIZE_MAX, 7), "789");
    EXPECT_EQ(read_file_bytes(file, SIZE_MAX, 20), "");
    EXPECT_EQ(read_limited_file(file, text.size()), text);
    const auto sparse = folder.path() / "sparse.bin";
    std::filesystem::resize_file(folder.write("sparse.bin", ""), std::uintmax_t{1} << 30);
    for (const auto& [path, limit] : {std::pair{file, text.size() - 1}, std::pair{sparse, std::size_t{1} << 20}}) {
        try {
            read_limited_file(path, limit);
            ADD_FAILURE() << path;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot read " + path.string() + ": too large: more than " + std::to_string(limit) + " bytes");
        }
    }
    EXPECT_THROW(read_limited_file("/dev/zero", 1 << 20), FileError);
}

// Parts of a file by offset, fewer where it ends; what is no regular file refused as the whole-file reader refuses it.
TEST(RegularFile, ReadsPartsByOffset)
{
    TempFolder folder;
    const auto file = folder.write("data.bin", "0123456789");
    const RegularFile regular(file);
    EXPECT_EQ(regular.size(), 10u);
    EXPECT_EQ(regular.readAt(0, 4), "0123");
    EXPECT_EQ(regular.readAt(7, 10), "789");
    EXPECT_EQ(regular.readAt(20, 4), "");
    EXPECT_THROW(RegularFile(folder.path()), FileError);
    EXPECT_THROW(RegularFile("/dev/null"), FileError);
}

// Documents written by python in several ways; read here, saved, and read back by python to the same values.
const char* const python_documents = R"PY(
import json, sys, os
folder = os.path.dirname(os.path.abspath(__file__))
docs = [
    {"categories": ["Finance", "R&D/Labs", "caf\u00e9", "\u20ac uro", "emoji \U0001F600", "quote \" back \\ slash /"],
     "templates": [{"templateName": "Board", "title": "T", "comments": "line1\r\nline2\ttab\b\f\u0001\u001f\u007f"}],
     "font": {"size": 10}, "ECC": {"myCert": "-"}},
    {"ints": [0, -1, 9223372036854775807, -9223372036854775808, 123456789],
     "fixed": [2.5, -0.5, 0.25, 123.4567, -99.1], "doubles": [0.12345, 3.14159265358979, -1.23456789012345],
     "flags": [True, False, None], "empty": [{}, [], ""], "nested": {"a": {"b": {"c": [[[]]]}}}},
    {"\u00e9t\u00e9": 1, "\ud800": "lone surrogates \udc00 \ud800", "": "empty name", "a\u0000b": "nul \u0000"},
    ["top", "level", "array", {"k": "v"}],
]
for i, doc in enumerate(docs):
    ascii_only = i % 2 == 0 or i == 2
    with open(os.path.join(folder, "py%d.json" % i), "w", encoding="utf-8", errors="surrogatepass") as f:
        json.dump(doc, f, ensure_ascii=ascii_only, indent=None if i % 2 else 2)
with open(os.path.join(folder, "count"), "w") as f:
    f.write(str(len(docs)))
)PY";

const char* const python_check = R"PY(
import json, os
folder = os.path.dirname(os.path.abspath(__file__))
count = int(open(os.path.join(folder, "count")).read())
for i in range(count):
    original = json.load(open(os.path.join(folder, "py%d.json" % i), encoding="utf-8", errors="surrogatepass"))
    raw = open(os.path.join(folder, "saved%d.json" % i), "rb").read()
    saved = json.loads(raw.decode("ascii"))
    compact = json.loads(open(os.path.join(folder, "compact%d.json" % i), "rb").read()
                         .decode("utf-8", errors="surrogatepass"), strict=False)
    print(i, "saved", "same" if saved == original else "differs", "compact", "same" if compact == original else "differs")
)PY";

TEST(PythonOracle, SavedAndCompactTextsReadBackToTheSameValues)
{
    TempFolder folder;
    testing::run_python(folder, python_documents);
    const int count = std::stoi(testing::read_bytes(folder.path() / "count"));
    ASSERT_EQ(count, 4);
    std::string expected;
    for (int i = 0; i < count; ++i) {
        const Value doc = parse_file(folder.path() / ("py" + std::to_string(i) + ".json"));
        doc.Save(folder.path() / ("saved" + std::to_string(i) + ".json"));
        folder.write("compact" + std::to_string(i) + ".json", doc.AsString());
        EXPECT_EQ(parse_file(folder.path() / ("saved" + std::to_string(i) + ".json")), doc);
        expected += std::to_string(i) + " saved same compact same\n";
    }
    EXPECT_EQ(testing::run_python(folder, python_check), expected);
}

} // namespace
} // namespace mkw::json
