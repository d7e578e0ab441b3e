/*
 * Implements the add-in module's life cycle. Construction and destruction are counted on the
 * shared COM server. OnConnection records the host's application objects and connects the
 * components in form order before OnAddInInitialize, while OnDisconnection runs OnAddInFinalize
 * and then disconnects the components in reverse order. Each of these steps runs under guarded, so
 * a failing step does not stop the next one. Ribbon controls are found among the owned components
 * and given Ids on demand; each ribbon click or text change is routed by Id to its control, whose
 * handler gets the control, the host's reference and the new value.
 */
#include "framework/module.hpp"

#include "framework/com_server.hpp"
#include "framework/handler_guard.hpp"

#include <algorithm>

namespace mkw::framework {

class TadxCOMAddInModule::OptionsPagesSink : public platform::outlook::ApplicationEvents {
public:
    // The sink keeps a reference to the module that owns it, so the sink never outlives the
    // module.
    explicit OptionsPagesSink(TadxCOMAddInModule& module) : module_(module) {}
    void OptionsPagesAdd(platform::outlook::PropertyPages& pages) override
    {
        module_.guarded([&] { module_.DoOptionsPagesAdd(pages); });
    }

private:
    TadxCOMAddInModule& module_;
};

TadxCOMAddInModule::TadxCOMAddInModule() : optionsSink_(std::make_unique<OptionsPagesSink>(*this))
{
    // Pairs with objectDestroyed in the destructor, so the server counts each live module once.
    comServer().objectCreated();
}

TadxCOMAddInModule::~TadxCOMAddInModule()
{
    // A host disconnects before it destroys the add-in. One that did not gets no finalisation (the derived module
    // is gone by now), but no host event may reach the components any more.
    if (FOutlook) FOutlook->unadvise(optionsSink_.get());
    // Components are disconnected in reverse form order, undoing the connection order.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        (*it)->disconnectFromHost();
    // The components are destroyed here, before the server is told that the object is gone.
    components_.clear();
    comServer().objectDestroyed();
}

void TadxCOMAddInModule::DoOptionsPagesAdd(platform::outlook::PropertyPages&) {}

void TadxCOMAddInModule::guarded(const std::function<void()>& handler) noexcept
{
    guardHandler(AddInName, handler);
}

THandlerGuard TadxCOMAddInModule::guard()
{
    // The guard captures this; the components that receive it are owned by the module and are
    // destroyed with it.
    return [this](const std::function<void()>& handler) { guarded(handler); };
}

TTimer& TadxCOMAddInModule::addTimer(std::string name, std::uint32_t interval, bool enabled)
{
    return addComponent<TTimer>(std::move(name), interval, enabled, guard());
}

TadxOutlookAppEvents& TadxCOMAddInModule::addOutlookAppEvents(std::string name)
{
    return addComponent<TadxOutlookAppEvents>(std::move(name), guard());
}

TadxWordAppEvents& TadxCOMAddInModule::addWordAppEvents(std::string name)
{
    return addComponent<TadxWordAppEvents>(std::move(name), guard());
}

TadxExcelAppEvents& TadxCOMAddInModule::addExcelAppEvents(std::string name)
{
    return addComponent<TadxExcelAppEvents>(std::move(name), guard());
}

TadxPowerPointAppEvents& TadxCOMAddInModule::addPowerPointAppEvents(std::string name)
{
    return addComponent<TadxPowerPointAppEvents>(std::move(name), guard());
}

TComponent* TadxCOMAddInModule::FindComponent(const std::string& name) const
{
    for (const auto& component : components_)
        if (component->Name == name) return component.get();
    return nullptr;
}

void TadxCOMAddInModule::OnConnection(platform::OfficeApplication& application)
{
    // A second connection while already connected is ignored.
    if (Connected()) return;
    application_ = &application;
    FHostType = application.hostType();
    FOutlook = application.asOutlook();
    FWord = application.asWord();
    FExcel = application.asExcel();
    FPowerPoint = application.asPowerPoint();
    // Component connection and OnAddInInitialize run under separate guards, so a component that
    // fails to connect still lets initialisation run.
    guarded([&] {
        for (auto& component : components_)
            component->connectToHost(application);
        if (FOutlook) FOutlook->advise(optionsSink_.get());
    });
    guarded([&] {
        if (OnAddInInitialize) OnAddInInitialize(this);
    });
}

void TadxCOMAddInModule::OnDisconnection()
{
    if (!Connected()) return;
    guarded([&] {
        if (OnAddInFinalize) OnAddInFinalize(this);
    });
    // Finalisation runs first, while the components are still connected to the host.
    guarded([&] {
        if (FOutlook) FOutlook->unadvise(optionsSink_.get());
        for (auto it = components_.rbegin(); it != components_.rend(); ++it)
            (*it)->disconnectFromHost();
    });
    // Clearing application_ makes Connected() false, so a later OnConnection is accepted again;
    // FHostType keeps its last value.
    application_ = nullptr;
    FOutlook = nullptr;
    FWord = nullptr;
    FExcel = nullptr;
    FPowerPoint = nullptr;
}

std::vector<TadxRibbonCustomControl*> TadxCOMAddInModule::ribbonRoots() const
{
    std::vector<TadxRibbonCustomControl*> roots;
    for (const auto& component : components_)
        if (auto* control = dynamic_cast<TadxRibbonCustomControl*>(component.get())) roots.push_back(control);
    return roots;
}

void TadxCOMAddInModule::assignRibbonIds() const
{
    // Only unnamed roots that lack an Id use this counter: two such roots get "adxRibbon0" and
    // "adxRibbon1".
    std::size_t unnamedRoot = 0;
    for (TadxRibbonCustomControl* root : ribbonRoots()) {
        if (root->Id.empty()) root->Id = root->Name.empty() ? "adxRibbon" + std::to_string(unnamedRoot++) : root->Name;
        // The recursive naming needs std::function, because a lambda cannot call itself by name.
        std::function<void(TadxRibbonCustomControl&)> name = [&](TadxRibbonCustomControl& parent) {
            for (std::size_t i = 0; i < parent.Controls.size(); ++i) {
                TadxRibbonCustomControl& child = *parent.Controls[i];
                // An Id is assigned only once. An unnamed third child of "rtTab" becomes
                // "rtTabControls2", and that child's unnamed second child becomes
                // "rtTabControls2Controls1".
                if (child.Id.empty())
                    child.Id = child.Name.empty() ? parent.Id + "Controls" + std::to_string(i) : child.Name;
                name(child);
            }
        };
        name(*root);
    }
}

std::vector<platform::RibbonControlInfo> TadxCOMAddInModule::ribbonControls() const
{
    // Ids are assigned first, so every collected entry carries one.
    assignRibbonIds();
    std::vector<platform::RibbonControlInfo> controls;
    for (TadxRibbonCustomControl* root : ribbonRoots()) {
        root->forEach([&](TadxRibbonCustomControl& control) {
            platform::RibbonControlInfo info;
            control.fill(info);
            controls.push_back(std::move(info));
        });
    }
    return controls;
}

TadxRibbonCustomControl* TadxCOMAddInModule::findRibbonControl(const std::string& id) const
{
    assignRibbonIds();
    TadxRibbonCustomControl* found = nullptr;
    for (TadxRibbonCustomControl* root : ribbonRoots())
        root->forEach([&](TadxRibbonCustomControl& control) {
            // When two controls share an Id, the first one visited wins.
            if (!found && control.Id == id) found = &control;
        });
    return found;
}

void TadxCOMAddInModule::ribbonAction(const platform::RibbonControlRef& ref, bool pressed)
{
    TadxRibbonCustomControl* control = findRibbonControl(ref.id);
    // Ids that match no control are ignored.
    if (!control) return;
    platform::RibbonControlInfo info;
    // fill is used here only to learn whether the control is a toggle; only a toggle stores the
    // pressed state, and it does so before its handler runs.
    control->fill(info);
    if (info.toggle) control->Pressed = pressed;
    if (!control->OnClick) return;
    // A copy: the handler may reassign the control's OnClick.
    TadxRibbonOnClick handler = control->OnClick;
    guarded([&] { handler(control, ref, pressed); });
}

void TadxCOMAddInModule::ribbonChange(const platform::RibbonControlRef& ref, const std::string& text)
{
    TadxRibbonCustomControl* control = findRibbonControl(ref.id);
    if (!control) return;
    // The text is stored even when the control has no OnChange handler.
    control->Text = text;
    if (!control->OnChange) return;
    TadxRibbonOnChange handler = control->OnChange;
    guarded([&] { handler(control, ref, text); });
}

} // namespace mkw::framework
