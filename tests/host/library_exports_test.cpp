#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace {

// The output of a command, or a failure.
std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    std::size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), read);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

TEST(LibraryExports, ExactlyTheFourEntryPointsBesideWhatTheToolchainAdds)
{
    const std::set<std::string> toolchain = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    std::istringstream lines(commandOutput("nm -D --defined-only '" MKW_ADDIN_LIBRARY "'"));
    std::set<std::string> entryPoints;
    std::string line;
    while (std::getline(lines, line)) {
        std::string name = line.substr(line.rfind(' ') + 1);
        if (toolchain.count(name)) continue;
        EXPECT_EQ(line.substr(line.size() - name.size() - 3, 3), " T ") << line;
        entryPoints.insert(name);
    }
    EXPECT_EQ(entryPoints, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                                  "DllUnregisterServer"}));
}

} // namespace
