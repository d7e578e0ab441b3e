#pragma once

#include "host/addin_catalog.hpp"
#include "host/addin_library.hpp"
#include "platform/com_addin.hpp"
#include "sim/excel_app.hpp"
#include "sim/machine.hpp"
#include "sim/outlook_app.hpp"
#include "sim/powerpoint_app.hpp"
#include "sim/word_app.hpp"

#include <memory>
#include <string>
#include <vector>

namespace mkw::host {

// One simulated office host with the add-ins it loaded. Starting it loads every add-in registered to start with it
// (from the registry, through dlopen) and connects them; quitting disconnects and releases them and unloads the
// libraries that allow it. Each connection and ribbon call goes through the add-in's own interfaces only.
class OfficeHost {
public:
    OfficeHost(platform::HostType type, sim::Machine& machine);
    ~OfficeHost();
    OfficeHost(const OfficeHost&) = delete;
    OfficeHost& operator=(const OfficeHost&) = delete;

    platform::HostType type() const { return type_; }
    platform::OfficeApplication& application();
    sim::outlook::Application* outlook() { return outlook_.get(); }
    sim::word::Application* word() { return word_.get(); }
    sim::excel::Application* excel() { return excel_.get(); }
    sim::powerpoint::Application* powerpoint() { return powerpoint_.get(); }

    // Loads and connects the registered start-up add-ins; problems with single add-ins go to the transcript.
    void start();
    // Connects an add-in that the caller created (a host that links the add-in).
    void attach(std::unique_ptr<platform::ComAddIn> addIn, std::string name);
    void quit();
    bool running() const { return running_; }

    struct LoadedAddIn {
        std::string name;
        std::shared_ptr<AddInLibrary> library; // null for an attached add-in
        std::unique_ptr<platform::ComAddIn> addIn;
    };
    const std::vector<LoadedAddIn>& addIns() const { return addIns_; }

    // The ribbon controls of every loaded add-in that this host shows, in load order: those under the tabs and
    // context menus made for this host's ribbons (a word-processor tab does not show in the spreadsheet).
    std::vector<platform::RibbonControlInfo> ribbonControls() const;
    // Clicks the shown control with that id, or else the first usable one with that caption; false when there is
    // none, or when it (or a control above it) is hidden or disabled.
    bool click(const std::string& idOrCaption);

private:
    platform::HostType type_;
    sim::Machine& machine_;
    std::unique_ptr<sim::outlook::Application> outlook_;
    std::unique_ptr<sim::word::Application> word_;
    std::unique_ptr<sim::excel::Application> excel_;
    std::unique_ptr<sim::powerpoint::Application> powerpoint_;
    std::vector<LoadedAddIn> addIns_;
    bool running_ = false;
};

// "outlook", "word", "excel" or "powerpoint", in any letter case; nothing else.
std::optional<platform::HostType> parseHostType(const std::string& name);

} // namespace mkw::host
