#pragma once

#include "sim/file_registry.hpp"
#include "sim/machine.hpp"
#include "support/test_files.hpp"

#include <gtest/gtest.h>
#include <string>

using mkw::test::shell;

// A fresh machine installed for the test, and the add-in library as the build made it.
class HostTest : public ::testing::Test {
protected:
    const std::filesystem::path library{MKW_ADDIN_LIBRARY};
    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};

    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }
};
