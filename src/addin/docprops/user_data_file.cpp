/*
 * Locates, reads, checks, completes and writes the per-user JSON data file in the application-data
 * folder. Reads are limited to kMaxUserDataBytes and must yield a JSON object. Writes check the
 * same limit on the text before calling write_file_atomically. Failures become UserDataFileError
 * messages meant for the user. prepareUserDataFile creates the file when it is absent and adds
 * missing lists and settings, so that userDataArray later finds the lists the dialog edits.
 */
#include "addin/docprops/user_data_file.hpp"

#include "addin/core/special_folder.hpp"
#include "platform/shell_folders.hpp"

#include "json/errors.hpp"
#include "json/file_writer.hpp"
#include "json/parser.hpp"
#include "json/text_decoding.hpp"
#include "json/writer.hpp"

namespace mkw::addin {

namespace {

// Used when the file's content cannot be read or parsed. unwritable covers failed writes.
[[noreturn]] void unusable(const std::filesystem::path& file, const std::string& reason)
{
    throw UserDataFileError("ERROR: The per-user data file " + file.string() + " cannot be used: " + reason +
                            " (please repair the file, or remove it so that Markwarden creates a new one when it "
                            "starts).");
}

[[noreturn]] void unwritable(const std::filesystem::path& file, const std::string& reason)
{
    throw UserDataFileError("ERROR: The per-user data file " + file.string() + " cannot be written: " + reason +
                            " (please check the folder and its access rights).");
}

// An object of one member.
json::Value objectOf(const char* name, json::Value value)
{
    json::Value object = json::Value::object();
    object.put(name, std::move(value));
    return object;
}

void addWhenMissing(json::Value& data, const char* name, json::Value value)
{
    if (data.member(name) == nullptr) data.put(name, std::move(value));
}

} // namespace

std::filesystem::path userDataFilePath()
{
    return specialFolderFile(platform::CSIDL_APPDATA, kUserDataFileName);
}

json::Value readUserData(const std::filesystem::path& file)
{
    json::Value data;
    try {
        data = json::parse_file_bytes(json::read_limited_file(file, kMaxUserDataBytes));
    } catch (const std::exception& e) {
        // Any exception from reading or parsing becomes a UserDataFileError that names the file
        // and includes the original message.
        unusable(file, e.what());
    }
    // Valid JSON that is not an object, such as an array, is refused, because every lookup goes by
    // member name.
    if (!data.is_object()) unusable(file, "it does not hold a JSON object");
    return data;
}

json::Value readUserData()
{
    return readUserData(userDataFilePath());
}

void writeUserData(const std::filesystem::path& file, const json::Value& data)
{
    const std::string text = json::saved_text(data);
    // The size is checked before anything is written, so a change that is too large leaves the
    // file as it was.
    if (text.size() > kMaxUserDataBytes)
        throw UserDataFileError("ERROR: The per-user data file " + file.string() +
                                " cannot take this change: it would hold more than " +
                                std::to_string(kMaxUserDataBytes) +
                                " bytes (please delete categories, keywords or templates you no longer need).");
    try {
        json::write_file_atomically(file, text);
    } catch (const std::exception& e) {
        unwritable(file, e.what());
    }
}

void writeUserData(const json::Value& data)
{
    writeUserData(userDataFilePath(), data);
}

void prepareUserDataFile(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code overload reports an inaccessible path through error instead of throwing, and
    // the path is then reported as unusable.
    const bool exists = std::filesystem::exists(file, error);
    if (error) unusable(file, error.message());
    if (!exists) {
        try {
            // A new file gets kNewUserDataLine followed by CRLF. It is then read back like any
            // other file, so that line must parse as a JSON object.
            json::write_file_atomically(file, std::string(kNewUserDataLine) + "\r\n");
        } catch (const std::exception& e) {
            unwritable(file, e.what());
        }
    }
    json::Value data = readUserData(file);
    completeUserData(data);
    // The file is written back even when nothing was missing.
    writeUserData(file, data);
}

void completeUserData(json::Value& data)
{
    // Only absent members are added. Existing ones are kept even when they have the wrong type.
    for (const char* name : {userdata::categories, userdata::templates, userdata::keywords, userdata::quickSelect})
        addWhenMissing(data, name, json::Value::array());
    addWhenMissing(data, userdata::font, objectOf("size", 10));
    addWhenMissing(data, userdata::ecc, objectOf(userdata::myCert, "-"));
}

std::vector<std::string> userDataEntries(const json::Value& data, const char* member)
{
    std::vector<std::string> entries;
    // Template elements show their templateName, and elements of the other lists are read as
    // strings. Entry positions equal array indices, which chosenElement relies on.
    const bool templates = std::string_view(member) == userdata::templates;
    if (const json::Value* array = data.get_array(member))
        for (const json::Value& element : array->items())
            entries.push_back(templates ? element.get_string(userdata::templateName) : element.as_string());
    return entries;
}

std::string myCertName(const json::Value& data)
{
    const json::Value* ecc = data.get_object(userdata::ecc);
    // Raises instead of returning a default when the ECC object is absent.
    if (ecc == nullptr)
        throw UserDataFileError("ERROR: The per-user data file holds no certificate entry \"ECC\" (please repair the "
                                "file, or remove it so that Markwarden creates a new one when it starts).");
    return ecc->get_string(userdata::myCert);
}

void setMyCertName(json::Value& data, const std::string& name)
{
    // Replaces the whole ECC object, so any other members it held are dropped.
    data.put(userdata::ecc, objectOf(userdata::myCert, name));
}

json::Value& userDataArray(json::Value& data, const char* name)
{
    json::Value* array = data.get_array(name);
    // Raises when get_array finds no list under the name, so callers never append to or erase from
    // a missing list.
    if (array == nullptr)
        throw UserDataFileError(std::string("ERROR: The per-user data file holds no list \"") + name +
                                "\" (please repair the file, or remove it so that Markwarden creates a new one when "
                                "it starts).");
    return *array;
}

} // namespace mkw::addin
