/*
 * Derives PDF file names: the export's target next to a saved file, and a default name built from
 * free text such as a mail subject.
 */
#include "addin/pdf/file_name.hpp"

#include <string_view>

namespace mkw::addin {

namespace {

#ifdef _WIN32
constexpr std::string_view kPathDelimiters = "\\/:";
#else
constexpr std::string_view kPathDelimiters = "/";
#endif

} // namespace

std::string changeFileExtToPdf(const std::string& fileName)
{
    const std::size_t delimiter = fileName.find_last_of(kPathDelimiters);
    const std::size_t dot = fileName.rfind('.');
    // A dot before the last delimiter belongs to a folder. For "C:\a.b\report" the delimiter is at
    // 6 and the dot at 4, so ".pdf" is appended: "C:\a.b\report.pdf".
    const bool hasExtension = dot != std::string::npos && (delimiter == std::string::npos || dot > delimiter);
    return (hasExtension ? fileName.substr(0, dot) : fileName) + ".pdf";
}

std::string replaceInvalidFileNameChars(const std::string& s, char c)
{
    constexpr std::string_view kInvalid = "\"*/:<>?\\|";
    std::string result = s;
    for (char& ch : result) {
        if (static_cast<unsigned char>(ch) < 32 || kInvalid.find(ch) != std::string_view::npos) ch = c;
    }
    return result;
}

} // namespace mkw::addin
