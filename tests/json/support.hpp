#pragma once
// Helpers shared by the JSON tests: a fresh temporary folder, and python3's json module as the independent oracle.
#include "support/test_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace mkw::json::testing {

using TempFolder = mkw::test::TempFolder;

inline std::string read_bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a UTF-16LE text file with its mark FF FE.
inline std::string utf16le_file(std::u16string_view text)
{
    std::string out = "\xff\xfe";
    for (const char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

// Runs `script` with Debian's python3 (the script file and its input live in `folder`); returns its standard output.
inline std::string run_python(const TempFolder& folder, const std::string& script)
{
    const auto file = folder.write("oracle.py", script);
    const std::string command = "/usr/bin/python3 '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run python3");
    std::string out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    if (status != 0) ADD_FAILURE() << "python3 exited with status " << status << "; output:\n" << out;
    return out;
}

} // namespace mkw::json::testing
