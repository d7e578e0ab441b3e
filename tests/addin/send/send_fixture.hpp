#pragma once
// The add-in in the simulated mail host with the example configuration, composing items to send: their marking
// chosen as the classification commands apply it, attachments from the document fixtures.

#include "addin/outlook/outlook_fixture.hpp"
#include "sim/file_registry.hpp"

#include <filesystem>
#include <string>

class SendTest : public OutlookTest {
protected:
    // Chooses and applies the item's marking.
    void choose(const std::shared_ptr<SimItem>& item, const std::string& xClass)
    {
        mkw::addin::setEmailUserProp(item, mkw::addin::kNextMarkProp, marking(xClass));
        module.AddMarker();
    }
    // A compose window on a new mail marked with the class.
    std::shared_ptr<SimItem> markedMail(const std::string& xClass)
    {
        auto mail = compose("Report", "Text");
        choose(mail, xClass);
        return mail;
    }
    static std::string fixture(const std::string& name)
    {
        return mkw::sim::readFileBytes(std::filesystem::path(MKW_SOURCE_DIR "/tests/data/attachments") / name);
    }
    static std::string header(const std::shared_ptr<SimItem>& item, const std::string& name)
    {
        return mkw::addin::GetEmailProp(item, name);
    }
    std::filesystem::path appData() { return *machine.profile().folderPath(mkw::platform::CSIDL_APPDATA); }
    // The files and folders the checks left in the application-data folder under the copies' name.
    std::size_t leftCopies()
    {
        std::size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(appData()))
            if (entry.path().filename().string().starts_with("Markwarden_TempData")) ++n;
        return n;
    }
    std::size_t runningReaders() { return static_cast<std::size_t>(machine.automationServers().running()); }
};
