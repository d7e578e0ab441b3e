#pragma once

#include "sim/file_registry.hpp"
#include "sim/machine.hpp"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <utility>

// Runs a shell command; its exit code (-1 when it did not exit) and standard output.
inline std::pair<int, std::string> shell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, output};
    std::array<char, 4096> buffer{};
    std::size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A fresh machine installed for the test, and the add-in library as the build made it.
class HostTest : public ::testing::Test {
protected:
    const std::filesystem::path library{MKW_ADDIN_LIBRARY};
    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};

    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }
};
