/*
 * Shared helpers for the certificate tests: whole-file reads and writes, a shell runner that
 * captures standard output, and a python3 runner built on it. The python runner writes each script
 * into the test's folder before running it. Hex conversion and seeded pseudo-random bytes give the
 * inputs that the library and the peers both see.
 */
#pragma once

// Helpers of the certificate tests: a fresh temporary folder and the independent peers (python3, openssl).

#include "support/test_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace mkw::test {

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // Truncation makes a shorter write replace the old content entirely.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file leaves the stream failed, so the result is simply empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadFileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command built by the test from fixed text and temporary paths; returns its standard output.
inline std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string output;
    // The command goes through the shell as written; callers wrap paths and arguments in single
    // quotes.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t n = 0;
    // Reads until end of stream, so output of any length is collected.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose gives the wait status, which is zero only when the command exited with 0.
    const int rc = pclose(pipe);
    if (status != nullptr) *status = rc;
    return output;
}

// Runs a python3 script (Debian's interpreter) with arguments, returning its standard output with the trailing line
// break removed.
inline std::string RunPython(const TempFolder& folder, const std::string& script, const std::string& args = "")
{
    // Every call overwrites peer.py in the same folder, so the scripts of one folder run one after
    // another.
    const auto path = folder / "peer.py";
    WriteFileText(path, script);
    int status = 0;
    std::string out = RunCommand("/usr/bin/python3 '" + path.string() + "' " + args, &status);
    // A failure is reported, but the output is still returned, so the caller's comparison shows
    // what the script printed.
    EXPECT_EQ(status, 0) << "python3 failed: " << out;
    // Removes every trailing CR or LF, so "ab\r\n" becomes "ab".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

inline std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

inline std::vector<uint8_t> FromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // Takes two digits at a time, so an odd last digit is ignored: "abc" gives {0xab}.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1)
{
    std::vector<uint8_t> bytes(size);
    // The same seed always yields the same bytes, so a failing case can be reproduced.
    std::mt19937 gen(seed);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(gen());
    return bytes;
}

} // namespace mkw::test
