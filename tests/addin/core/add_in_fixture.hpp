#pragma once

#include "addin/core/add_in_globals.hpp"
#include "addin/core/add_in_module.hpp"
#include "sim/excel_app.hpp"
#include "sim/machine.hpp"
#include "sim/outlook_app.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"

#include <filesystem>
#include <gtest/gtest.h>

// A fresh machine, the four simulated hosts, and the add-in's globals as a freshly loaded library has them.
class AddInTest : public ::testing::Test {
protected:
    AddInTest() { mkw::addin::resetGlobals(); }
    ~AddInTest() override { mkw::addin::resetGlobals(); }

    mkw::platform::OfficeApplication& host(mkw::platform::HostType type)
    {
        switch (type) {
        case mkw::platform::HostType::Outlook:
            return outlook;
        case mkw::platform::HostType::Word:
            return word;
        case mkw::platform::HostType::Excel:
            return excel;
        case mkw::platform::HostType::PowerPoint:
            return powerpoint;
        }
        return outlook;
    }
    // Names the signed example configuration as the primary location, as an administrator would.
    void publishExampleConfiguration()
    {
        machine.registry()
            .openKey(mkw::platform::RootKey::LocalMachine, "\\SOFTWARE\\MARK_WARDEN", true)
            ->writeString("ConfigFile", MKW_SOURCE_DIR "/examples/markwarden.json");
    }
    std::vector<mkw::sim::Transcript::Entry> boxes() { return machine.transcript().entries("message-box"); }
    std::string registryFile() { return mkw::sim::readFileBytes(machine.fileRegistry().file()); }
    // The marking files and their folders in the application-data folder: none outlives its operation.
    std::size_t markingFilesLeft()
    {
        std::size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(*machine.profile().folderPath(mkw::platform::CSIDL_APPDATA)))
            if (entry.path().filename().string().starts_with("MarkwardenTmp")) ++n;
        return n;
    }

    mkw::sim::Machine machine;
    mkw::sim::ScopedSystem installed{machine};
    mkw::sim::outlook::Application outlook;
    mkw::sim::word::Application word;
    mkw::sim::excel::Application excel;
    mkw::sim::powerpoint::Application powerpoint;
};
