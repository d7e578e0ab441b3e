// The per-user data file over hostile bytes: what every start does to it (parse, complete, list the entries, read
// the certificate name) and the text written back, which must be pure ASCII and read back as a document.
#include "addin/docprops/user_data_file.hpp"

#include "json/errors.hpp"
#include "json/parser.hpp"
#include "json/writer.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::addin;
    mkw::json::Value document;
    try {
        document = mkw::json::parse_file_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const mkw::json::ParseError&) {
        return 0;
    }
    if (!document.is_object()) return 0;
    completeUserData(document);
    for (const char* member : {userdata::categories, userdata::templates, userdata::keywords})
        userDataEntries(document, member);
    try {
        myCertName(document);
    } catch (const UserDataFileError&) {
    }
    const std::string saved = mkw::json::saved_text(document);
    for (unsigned char c : saved)
        if (c > 127) std::abort();
    const mkw::json::Value again = mkw::json::parse_strict(saved);
    if (!again.is_object() ||
        userDataEntries(again, userdata::categories).size() != userDataEntries(document, userdata::categories).size())
        std::abort();
    return 0;
}
