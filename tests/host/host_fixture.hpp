#pragma once

#include "sim/file_registry.hpp"
#include "sim/machine.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using mkw::test::shell;

// The field `key` of the last entry named `name` (an "item-property" or "item-header" entry), or "(absent)".
inline std::string lastField(const std::vector<mkw::sim::Transcript::Entry>& entries, const std::string& name,
                             const std::string& key)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->field("name") == name) return it->field(key);
    return "(absent)";
}

// A fresh machine installed for the test, and the add-in library as the build made it.
class HostTest : public ::testing::Test {
protected:
    const std::filesystem::path library{MKW_ADDIN_LIBRARY};
    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};

    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }
};
