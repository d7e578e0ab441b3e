#pragma once
// Builds the framework's ribbon components from the ribbon layout and binds each control to its handler by name.

#include "addin/ribbon/ribbon_access.hpp"
#include "framework/module.hpp"
#include "framework/ribbon.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mkw::addin {

// Click handlers by the names the layout gives them.
using RibbonHandlers = std::map<std::string, framework::TadxRibbonOnClick, std::less<>>;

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
