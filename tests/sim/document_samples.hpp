#pragma once
// The document files of the reader and automation tests: the fixtures written by LibreOffice and derived from them
// (tests/data/attachments, see make.sh there), and packages crafted at test time with python3's zipfile
// (package_samples.py).

#include "support/test_files.hpp"

#include <filesystem>
#include <string>

namespace mkw::sim::testing {

inline std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(MKW_SOURCE_DIR) / "tests/data/attachments" / name;
}

// The crafted packages, written once into a folder that lives as long as the test program. The file "secret.txt"
// beside them is what the external-entity samples point at.
inline const std::filesystem::path& craftedPackages()
{
    static const test::TempFolder folder;
    static const bool written = [] {
        test::writeFile(folder / "secret.txt", "SECRET-CONTENT");
        test::run("/usr/bin/python3 " MKW_SOURCE_DIR "/tests/sim/package_samples.py " + test::quoted(folder.path()) +
                  " " + test::quoted(folder / "secret.txt"));
        return true;
    }();
    (void)written;
    return folder.path();
}

inline std::filesystem::path crafted(const std::string& name)
{
    return craftedPackages() / name;
}

} // namespace mkw::sim::testing
