#pragma once
// Builds the framework's ribbon components from the ribbon layout and binds each control to its handler by name.

#include "addin/ribbon/ribbon_access.hpp"
#include "framework/module.hpp"
#include "framework/ribbon.hpp"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mkw::addin {

// Click handlers by the names the layout gives them.
using RibbonHandlers = std::map<std::string, framework::TadxRibbonOnClick, std::less<>>;

// Binds the click handler of that layout name to a method of the concern that owns it. The method takes the whole
// click (Sender, Control, Pressed) or its Sender alone. Binding one name twice is a programming error and raises
// std::logic_error.
template <class Owner, class Method>
void bindClick(RibbonHandlers& handlers, std::string_view name, Owner& owner, Method method)
{
    framework::TadxRibbonOnClick click;
    if constexpr (std::is_invocable_v<Method, Owner&, framework::TadxRibbonCustomControl*,
                                      const platform::RibbonControlRef&, bool>) {
        click = [&owner, method](framework::TadxRibbonCustomControl* Sender, const platform::RibbonControlRef& Control,
                                 bool Pressed) { (owner.*method)(Sender, Control, Pressed); };
    } else {
        click = [&owner, method](framework::TadxRibbonCustomControl* Sender, const platform::RibbonControlRef&, bool) {
            (owner.*method)(Sender);
        };
    }
    if (!handlers.emplace(name, std::move(click)).second)
        throw std::logic_error("the ribbon handler " + std::string(name) + " is bound twice");
}

// The names in `handlers` that no item of the layout uses: a handler bound under a name the layout does not know
// would never run.
std::vector<std::string> handlersOutsideLayout(const RibbonHandlers& handlers);

// Fills the module's tab and context-menu components (those of the form, by component name; added when missing)
// with every group and control of the layout, in layout order.
// Controls whose handler is in `handlers` are bound to it; the result lists, once each, the handler names of the
// layout that `handlers` does not hold yet, whose controls stay without a click handler.
std::vector<std::string> buildRibbon(framework::TadxCOMAddInModule& module, const RibbonHandlers& handlers);

// The module's ribbon controls reached by layout id. An unknown id raises std::out_of_range.
class ModuleRibbonAccess final : public RibbonAccess {
public:
    ModuleRibbonAccess(framework::TadxCOMAddInModule& module, const RibbonHandlers& handlers)
        : module_(module), handlers_(handlers)
    {
    }
    void setVisible(std::string_view id, bool visible) override;
    void setTag(std::string_view id, int tag) override;
    void setCaption(std::string_view id, const std::string& caption) override;
    void setDescription(std::string_view id, const std::string& description) override;
    void setHandler(std::string_view id, std::string_view handler) override;

private:
    framework::TadxRibbonCustomControl& control(std::string_view id);
    framework::TadxCOMAddInModule& module_;
    const RibbonHandlers& handlers_;
};

} // namespace mkw::addin
