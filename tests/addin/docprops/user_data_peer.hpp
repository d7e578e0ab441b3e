#pragma once
// The independent reading of the per-user data file that its tests compare with.

#include "support/test_files.hpp"

#include <filesystem>
#include <string>

namespace mkw::addin::test {

// The document of a file as python3 reads it: sorted keys, no whitespace. Fails the test when it is not ASCII.
inline std::string pythonReads(const std::filesystem::path& file)
{
    return mkw::test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/addin/docprops/user_data_read.py " +
                          mkw::test::quoted(file));
}

} // namespace mkw::addin::test
