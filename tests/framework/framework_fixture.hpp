#pragma once

#include "sim/machine.hpp"

#include <gtest/gtest.h>

// A fresh simulated machine installed as the process's system services for one test.
class FrameworkTest : public ::testing::Test {
protected:
    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};

    std::vector<mkw::sim::Transcript::Entry> boxes() { return machine.transcript().entries("message-box"); }
};
