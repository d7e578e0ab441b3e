/*
 * Runs one simulated office application together with its add-ins. The constructor creates the
 * application object for the host type. start loads each add-in that the registry lists for this
 * host from its library and connects it, attach connects an add-in the caller built, and quit
 * disconnects every add-in in reverse order before releasing them. Ribbon queries and clicks go
 * through each loaded add-in's ribbon interface and keep only controls whose top-level ancestor
 * belongs to one of this host's ribbons. Each step is recorded in the machine's transcript.
 */
#include "host/office_host.hpp"

#include "text/ascii_case.hpp"

#include <algorithm>
#include <map>

namespace mkw::host {

namespace {

// Whether the host shows a tab or context menu made for these ribbons: a host's ribbons are named "msr" and the
// host's name, then the window ("msrWordDocument").
bool shownIn(platform::HostType host, const std::vector<std::string>& ribbons)
{
    // Only the prefix is compared, so any window name after the host's name matches.
    const std::string prefix = std::string("msr") + platform::hostTypeName(host);
    return std::ranges::any_of(ribbons, [&](const std::string& ribbon) { return ribbon.starts_with(prefix); });
}

// The controls of an add-in's ribbon that the host shows: those under a tab or context menu made for one of its
// ribbons.
std::vector<platform::RibbonControlInfo> shownControls(platform::HostType host,
                                                       std::vector<platform::RibbonControlInfo> controls)
{
    // The pointers refer into the by-value copy `controls`, which is not changed while they are
    // used; with duplicate ids, the last control wins.
    std::map<std::string, const platform::RibbonControlInfo*> byId;
    for (const auto& control : controls)
        byId[control.id] = &control;
    auto shown = [&](const platform::RibbonControlInfo& control) {
        const platform::RibbonControlInfo* top = &control;
        // A parent that is missing, or a loop, leaves the control out; no depth exceeds the number of controls.
        for (std::size_t depth = 0; top && !top->parentId.empty() && depth < controls.size(); ++depth) {
            auto parent = byId.find(top->parentId);
            top = parent == byId.end() ? nullptr : parent->second;
        }
        // A chain that ends because depth reached controls.size() still has a parentId, so it is
        // dropped. For example, A→B→A among two controls stops at A again, and A still has a
        // parent.
        return top && top->parentId.empty() && shownIn(host, top->ribbons);
    };
    // The shown controls are copied out in their original order.
    std::vector<platform::RibbonControlInfo> kept;
    for (const auto& control : controls)
        if (shown(control)) kept.push_back(control);
    return kept;
}

} // namespace

// Only ASCII letters are lowered, so "WORD" and "Word" both give Word.
std::optional<platform::HostType> parseHostType(const std::string& name)
{
    const std::string lower = text::asciiLowerCase(name);
    if (lower == "outlook") return platform::HostType::Outlook;
    if (lower == "word") return platform::HostType::Word;
    if (lower == "excel") return platform::HostType::Excel;
    if (lower == "powerpoint") return platform::HostType::PowerPoint;
    return std::nullopt;
}

// Exactly one application pointer is set, the one matching type; application() relies on that.
// Outlook is also connected to the machine's mail account.
OfficeHost::OfficeHost(platform::HostType type, sim::Machine& machine) : type_(type), machine_(machine)
{
    switch (type) {
    case platform::HostType::Outlook:
        outlook_ = std::make_unique<sim::outlook::Application>();
        outlook_->connectMailAccount(&machine_.mail());
        break;
    case platform::HostType::Word:
        word_ = std::make_unique<sim::word::Application>();
        break;
    case platform::HostType::Excel:
        excel_ = std::make_unique<sim::excel::Application>();
        break;
    case platform::HostType::PowerPoint:
        powerpoint_ = std::make_unique<sim::powerpoint::Application>();
        break;
    }
}

OfficeHost::~OfficeHost()
{
    quit();
}

// The pointers are checked in turn, and PowerPoint is the fallback because the constructor set
// exactly one of them.
platform::OfficeApplication& OfficeHost::application()
{
    if (outlook_) return *outlook_;
    if (word_) return *word_;
    if (excel_) return *excel_;
    return *powerpoint_;
}

void OfficeHost::start()
{
    // running_ is set before any add-in loads, so quit (and the destructor) still disconnects the
    // add-ins that did connect when a later one fails.
    running_ = true;
    machine_.transcript().add("host-started", {{"host", platform::hostTypeName(type_)}});
    std::vector<std::string> problems;
    // Problems in the registrations are logged and do not stop the remaining entries from loading.
    auto registered = findStartupAddIns(machine_.registry(), type_, problems);
    for (const std::string& problem : problems)
        machine_.transcript().add("addin-not-loaded", {{"problem", problem}});
    // One library object per server file, as a process loads each library once.
    std::map<std::filesystem::path, std::shared_ptr<AddInLibrary>> libraries;
    for (const RegisteredAddIn& entry : registered) {
        try {
            // The map is keyed by server path, so two classes in one file share one AddInLibrary;
            // each LoadedAddIn's shared_ptr keeps the library alive after this map is gone.
            auto& library = libraries[entry.server];
            if (!library) library = std::make_shared<AddInLibrary>(entry.server);
            LoadedAddIn loaded{entry.friendlyName, library, library->createAddIn(entry.classId)};
            machine_.transcript().add(
                "addin-loaded",
                {{"name", entry.friendlyName}, {"progid", entry.progId}, {"server", entry.server.filename().string()}});
            // The add-in is stored before OnConnection, so one whose OnConnection throws is logged
            // as not loaded yet stays in addIns_, and quit disconnects and releases it.
            addIns_.push_back(std::move(loaded));
            addIns_.back().addIn->OnConnection(application());
        } catch (const std::exception& e) {
            machine_.transcript().add("addin-not-loaded", {{"progid", entry.progId}, {"problem", e.what()}});
        }
    }
}

void OfficeHost::attach(std::unique_ptr<platform::ComAddIn> addIn, std::string name)
{
    running_ = true;
    machine_.transcript().add("addin-loaded", {{"name", name}});
    // An attached add-in has no library object.
    addIns_.push_back({std::move(name), nullptr, std::move(addIn)});
    addIns_.back().addIn->OnConnection(application());
}

void OfficeHost::quit()
{
    // On a host that was never started or has already quit, this does nothing, so the destructor's
    // call after an explicit quit logs no second host-quit.
    if (!running_) return;
    // Every add-in is disconnected, last loaded first, before any is released.
    for (auto it = addIns_.rbegin(); it != addIns_.rend(); ++it)
        it->addIn->OnDisconnection();
    while (!addIns_.empty()) {
        addIns_.back().addIn.reset(); // the instance first, then (when it was the last user) its library
        addIns_.pop_back();
    }
    running_ = false;
    machine_.transcript().add("host-quit", {{"host", platform::hostTypeName(type_)}});
}

// Shown controls are concatenated add-in by add-in, in load order.
std::vector<platform::RibbonControlInfo> OfficeHost::ribbonControls() const
{
    std::vector<platform::RibbonControlInfo> controls;
    for (const LoadedAddIn& loaded : addIns_) {
        if (platform::RibbonExtensibility* ribbon = loaded.addIn->ribbon()) {
            auto more = shownControls(type_, ribbon->ribbonControls());
            controls.insert(controls.end(), more.begin(), more.end());
        }
    }
    return controls;
}

bool OfficeHost::click(const std::string& idOrCaption)
{
    for (const LoadedAddIn& loaded : addIns_) {
        platform::RibbonExtensibility* ribbon = loaded.addIn->ribbon();
        if (!ribbon) continue;
        auto controls = shownControls(type_, ribbon->ribbonControls());
        // Only shown controls are indexed. A shown control's ancestors are shown too, so the walk
        // in usable finds each parent.
        std::map<std::string, const platform::RibbonControlInfo*> byId;
        for (const auto& control : controls)
            byId[control.id] = &control;
        auto usable = [&](const platform::RibbonControlInfo* control) {
            // Climbs from the control to its top-level ancestor; one hidden or disabled control on
            // the way makes it unusable.
            for (; control; control = control->parentId.empty() ? nullptr : byId[control->parentId])
                if (!control->visible || !control->enabled) return false;
            return true;
        };
        const platform::RibbonControlInfo* target = byId.count(idOrCaption) ? byId[idOrCaption] : nullptr;
        if (!target)
            for (const auto& control : controls)
                if (control.caption == idOrCaption && usable(&control)) {
                    target = &control;
                    break;
                }
        // Nothing matched in this add-in's ribbon, so the next add-in is tried.
        if (!target) continue;
        if (!usable(target)) return false;
        // A toggle reports its new state: a pressed toggle that is clicked passes false. A plain
        // button always passes false.
        const bool pressed = target->toggle ? !target->pressed : false;
        machine_.transcript().add("ribbon-click", {{"id", target->id}, {"caption", target->caption}});
        ribbon->ribbonAction({target->id}, pressed);
        return true;
    }
    return false;
}

} // namespace mkw::host
