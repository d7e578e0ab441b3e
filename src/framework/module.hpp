#pragma once

#include "framework/app_events.hpp"
#include "framework/component.hpp"
#include "framework/ribbon.hpp"
#include "framework/timer.hpp"
#include "platform/com_addin.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mkw::framework {

// The add-in module: what the framework builds in each host that starts the add-in. A derived module declares its
// form (properties, components in form order, handler bindings) in its constructor. The framework connects it to
// the host, calls OnAddInInitialize and OnAddInFinalize, delivers host events and ribbon clicks to the bound
// handlers, and runs every handler inside the handler guard.
class TadxCOMAddInModule : public TComponent, public platform::ComAddIn, public platform::RibbonExtensibility {
public:
    TadxCOMAddInModule();
    ~TadxCOMAddInModule() override;

    // Form properties.
    std::string AddInName;
    std::string Description;
    bool RegisterForAllUsers = false;
    bool XLAutomationAddIn = false;
    bool HandleShortcuts = false;
    bool FastCommandBarSearch = false;
    std::vector<platform::HostType> SupportedApps;
    std::function<void(TComponent* Sender)> OnAddInInitialize;
    std::function<void(TComponent* Sender)> OnAddInFinalize;

    // The running host: its code and its application object (only the one of its kind is set).
    platform::HostType FHostType = platform::HostType::Outlook;
    platform::outlook::Application* FOutlook = nullptr;
    platform::word::Application* FWord = nullptr;
    platform::excel::Application* FExcel = nullptr;
    platform::powerpoint::Application* FPowerPoint = nullptr;
    platform::HostType HostType() const { return FHostType; }
    bool Connected() const { return application_ != nullptr; }

    // Called when the mail host fills its options dialog; does nothing unless overridden.
    virtual void DoOptionsPagesAdd(platform::outlook::PropertyPages& PropertyPages);

    // Components, owned by the module, in form order.
    template <class Component, class... Args> Component& addComponent(Args&&... args)
    {
        auto component = std::make_unique<Component>(std::forward<Args>(args)...);
        Component& added = *component;
        components_.push_back(std::move(component));
        return added;
    }
    TTimer& addTimer(std::string name, std::uint32_t interval, bool enabled);
    TadxOutlookAppEvents& addOutlookAppEvents(std::string name);
    TadxWordAppEvents& addWordAppEvents(std::string name);
    TadxExcelAppEvents& addExcelAppEvents(std::string name);
    TadxPowerPointAppEvents& addPowerPointAppEvents(std::string name);
    TComponent* FindComponent(const std::string& name) const;
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }

    // The handler guard: runs a handler, and shows an exception that escapes it in the add-in's error box.
    void guarded(const std::function<void()>& handler) noexcept;
    THandlerGuard guard();

    // platform::ComAddIn
    void OnConnection(platform::OfficeApplication& application) override;
    void OnDisconnection() override;
    platform::RibbonExtensibility* ribbon() override { return this; }

    // platform::RibbonExtensibility
    std::vector<platform::RibbonControlInfo> ribbonControls() const override;
    void ribbonAction(const platform::RibbonControlRef& control, bool pressed) override;
    void ribbonChange(const platform::RibbonControlRef& control, const std::string& text) override;

    // The ribbon control with that Id, or null.
    TadxRibbonCustomControl* findRibbonControl(const std::string& id) const;

private:
    class OptionsPagesSink;
    // Gives every ribbon control without an Id one: its component name, or its place under a named root
    // ("rtTabControls0Controls1").
    void assignRibbonIds() const;
    std::vector<TadxRibbonCustomControl*> ribbonRoots() const;

    std::vector<std::unique_ptr<TComponent>> components_;
    std::unique_ptr<OptionsPagesSink> optionsSink_;
    platform::OfficeApplication* application_ = nullptr;
};

} // namespace mkw::framework
