/*
 * Lists the add-in library's defined dynamic symbols with nm -D and checks that, apart from the
 * symbols the toolchain adds, it exports exactly the four DllCanUnloadNow, DllGetClassObject,
 * DllRegisterServer and DllUnregisterServer entry points.
 */
#include "host_fixture.hpp"

#include <set>
#include <sstream>
#include <string>

namespace {

TEST(LibraryExports, ExactlyTheFourEntryPointsBesideWhatTheToolchainAdds)
{
    const std::set<std::string> toolchain = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    auto [code, symbols] = shell("nm -D --defined-only '" MKW_ADDIN_LIBRARY "'");
    ASSERT_EQ(code, 0);
    std::istringstream lines(symbols);
    std::set<std::string> entryPoints;
    std::string line;
    while (std::getline(lines, line)) {
        std::string name = line.substr(line.rfind(' ') + 1);
        if (toolchain.count(name)) continue;
        // The three characters before the name must be " T ", nm's type letter for a global symbol
        // in the text section.
        EXPECT_EQ(line.substr(line.size() - name.size() - 3, 3), " T ") << line;
        entryPoints.insert(name);
    }
    EXPECT_EQ(entryPoints, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                                  "DllUnregisterServer"}));
}

} // namespace
