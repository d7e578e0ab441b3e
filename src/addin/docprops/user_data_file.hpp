#pragma once
// The per-user data file "MarkwardenUserData.json" in the application-data folder: one JSON object holding the
// document-properties dialog's categories, keywords and templates, two reserved members, and the user's own
// certificate name under "ECC"."myCert". Every change reads the file afresh and rewrites it whole, atomically.

#include "json/value.hpp"
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

inline constexpr const char* kUserDataFileName = "MarkwardenUserData.json";

// The most the file may hold: far more than a user's lists and templates need. A larger file is not read, and a
// change that would make it larger is not written.
inline constexpr std::size_t kMaxUserDataBytes = std::size_t{4} << 20;

// The one line a new file holds (followed by CR LF).
inline constexpr std::string_view kNewUserDataLine =
    R"({"categories":[],"templates":[],"keywords":[], "font": {"size": 10}, "quickSelect":[], "ECC": {"myCert": ""}})";

// Member names of the file.
namespace userdata {
inline constexpr const char* categories = "categories";
inline constexpr const char* templates = "templates";
inline constexpr const char* keywords = "keywords";
inline constexpr const char* font = "font";
inline constexpr const char* quickSelect = "quickSelect";
inline constexpr const char* ecc = "ECC";
inline constexpr const char* myCert = "myCert";
inline constexpr const char* templateName = "templateName";
} // namespace userdata

// The file cannot be read, does not hold a JSON object, lacks a member that the operation needs, or cannot be
// written. The message names the file and says what the user can do; a damaged file is never overwritten.
class UserDataFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application-data folder + "MarkwardenUserData.json". Raises SpecialFolderError when the folder cannot be
// resolved, so that the file is never looked for relative to the current folder.
std::filesystem::path userDataFilePath();

// Parses the whole file strictly (text after the first complete value is ignored). Raises UserDataFileError when
// the file cannot be read (also when it is no regular file or holds more than kMaxUserDataBytes) or is not a JSON
// object.
json::Value readUserData(const std::filesystem::path& file);
json::Value readUserData();

// Rewrites the whole file: no indentation, pure ASCII with full escaping, through a temporary file renamed into
// place. Raises UserDataFileError when it cannot be written or would hold more than kMaxUserDataBytes; the former
// file then stays as it was.
void writeUserData(const std::filesystem::path& file, const json::Value& data);
void writeUserData(const json::Value& data);

// Creates the file with its default line when there is none, adds every missing member (an empty array for
// "categories", "templates", "keywords" and "quickSelect"; "font" with "size" 10; "ECC" with "myCert" "-"), leaves
// members of another type alone, and writes the file back. A file that exists but cannot be parsed as an object
// raises UserDataFileError and is left untouched.
void prepareUserDataFile(const std::filesystem::path& file);

// Adds every missing member of a parsed file, as prepareUserDataFile does.
void completeUserData(json::Value& data);

// The texts of a list member ("categories", "keywords", or the "templateName" of each of "templates"), one per
// element in array order, so that an entry's position in a list is its index in the file; empty when the member is
// not an array.
std::vector<std::string> userDataEntries(const json::Value& data, const char* member);

// The user's own certificate name: the text of "ECC"."myCert", empty when "myCert" is missing. Raises
// UserDataFileError when the document has no "ECC" object.
std::string myCertName(const json::Value& data);
// Replaces the whole "ECC" member by an object holding only "myCert" = name.
void setMyCertName(json::Value& data, const std::string& name);

// The array member `name` of the document, for an operation that changes it: raises UserDataFileError when the
// member is missing or is not an array.
json::Value& userDataArray(json::Value& data, const char* name);

} // namespace mkw::addin
