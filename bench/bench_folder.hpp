#pragma once
// The one scratch folder of a benchmark program, made on first use under the system's temporary folder; the program
// removes it before it ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace mkw::bench {

inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mkw-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace mkw::bench
