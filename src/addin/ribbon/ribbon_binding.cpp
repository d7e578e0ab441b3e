/*
 * Builds the module's ribbon controls from the ribbon layout and connects their clicks to named
 * handlers. buildRibbon walks the layout in order: tabs and context menus become components of the
 * module, and every other item is added under the control already built for its parent id, so in
 * the layout a parent must come before its children. It returns the handler names it could not
 * find, while handlersOutsideLayout returns the handlers that no layout item names.
 * ModuleRibbonAccess changes the built controls by id later, at run time.
 */
#include "addin/ribbon/ribbon_binding.hpp"

#include "addin/ribbon/ribbon_layout.hpp"

#include <set>
#include <stdexcept>
#include <unordered_map>

namespace mkw::addin {

namespace {

using namespace framework;

TadxRibbonCustomControl& addChild(TadxRibbonCustomControl& parent, const RibbonItem& item)
{
    // Buttons and toggle buttons are both TadxRibbonButton, differing only in the flag. Tab and
    // ContextMenu break out to the throw, since they can only be roots.
    switch (item.kind) {
    case RibbonKind::Group:
        return parent.add<TadxRibbonGroup>(item.caption);
    case RibbonKind::Button:
        return parent.add<TadxRibbonButton>(item.caption, false);
    case RibbonKind::ToggleButton:
        return parent.add<TadxRibbonButton>(item.caption, true);
    case RibbonKind::SplitButton: {
        auto& split = parent.add<TadxRibbonSplitButton>(item.caption);
        split.ToggleButton = item.toggle;
        return split;
    }
    case RibbonKind::Menu:
        return parent.add<TadxRibbonMenu>(item.caption);
    case RibbonKind::Separator:
        return parent.add<TadxRibbonSeparator>(item.caption);
    case RibbonKind::DialogLauncher:
        return parent.add<TadxRibbonDialogBoxLauncher>();
    case RibbonKind::Tab:
    case RibbonKind::ContextMenu:
        break;
    }
    throw std::logic_error("the ribbon item " + item.id + " cannot be a child");
}

// The module's own tab or context-menu component of that name, which the form declares; added when it does not.
TadxRibbonCustomControl& addRoot(TadxCOMAddInModule& module, const RibbonItem& item)
{
    if (item.kind == RibbonKind::Tab) {
        // A component of that name but of another type casts to null here, and then a new tab is
        // added.
        auto* tab = dynamic_cast<TadxRibbonTab*>(module.FindComponent(item.component));
        if (tab == nullptr) tab = &module.addComponent<TadxRibbonTab>(item.component);
        // A tab takes only the first idMso entry, or an empty string when there is none; a context
        // menu takes the whole list.
        tab->IdMso = item.idMso.empty() ? std::string() : item.idMso.front();
        tab->Ribbons = item.ribbons;
        return *tab;
    }
    auto* menu = dynamic_cast<TadxRibbonContextMenu*>(module.FindComponent(item.component));
    if (menu == nullptr) menu = &module.addComponent<TadxRibbonContextMenu>(item.component);
    menu->ContextMenuNames = item.idMso;
    menu->Ribbons = item.ribbons;
    return *menu;
}

} // namespace

std::vector<std::string> buildRibbon(TadxCOMAddInModule& module, const RibbonHandlers& handlers)
{
    // Maps each built id to its control. at() throws std::out_of_range when an item's parent id
    // has not been built yet.
    std::unordered_map<std::string, TadxRibbonCustomControl*> built;
    std::set<std::string> missing;
    for (const auto& item : ribbonLayout()) {
        const bool root = item.kind == RibbonKind::Tab || item.kind == RibbonKind::ContextMenu;
        TadxRibbonCustomControl& control = root ? addRoot(module, item) : addChild(*built.at(item.parent), item);
        control.Id = item.id;
        control.Caption = item.caption;
        control.Description = item.description;
        control.ScreenTip = item.screenTip;
        control.SuperTip = item.superTip;
        // An item with a picture uses its own id as the glyph name; one without a picture gets an
        // empty glyph.
        control.Glyph = item.picture ? item.id : std::string();
        control.Tag = item.tag;
        control.Enabled = item.enabled;
        control.Visible = item.visible;
        control.Large = item.large;
        // An empty handler name leaves OnClick as it was. An unknown name is recorded in missing,
        // so each is reported once, in sorted order.
        if (!item.handler.empty()) {
            if (const auto handler = handlers.find(item.handler); handler != handlers.end())
                control.OnClick = handler->second;
            else
                missing.insert(item.handler);
        }
        built.emplace(item.id, &control);
    }
    return {missing.begin(), missing.end()};
}

std::vector<std::string> handlersOutsideLayout(const RibbonHandlers& handlers)
{
    // Items without a handler add an empty name to used. The result follows the iteration order of
    // handlers.
    std::set<std::string, std::less<>> used;
    for (const auto& item : ribbonLayout())
        used.insert(item.handler);
    std::vector<std::string> outside;
    for (const auto& [name, handler] : handlers)
        if (!used.contains(name)) outside.push_back(name);
    return outside;
}

TadxRibbonCustomControl& ModuleRibbonAccess::control(std::string_view id)
{
    auto* found = module_.findRibbonControl(std::string(id));
    if (found == nullptr) throw std::out_of_range("no ribbon control " + std::string(id));
    return *found;
}

void ModuleRibbonAccess::setVisible(std::string_view id, bool visible)
{
    control(id).Visible = visible;
}

void ModuleRibbonAccess::setTag(std::string_view id, int tag)
{
    control(id).Tag = tag;
}

void ModuleRibbonAccess::setCaption(std::string_view id, const std::string& caption)
{
    control(id).Caption = caption;
}

void ModuleRibbonAccess::setDescription(std::string_view id, const std::string& description)
{
    control(id).Description = description;
}

void ModuleRibbonAccess::setHandler(std::string_view id, std::string_view handler)
{
    // An unknown handler name clears OnClick instead of raising, while an unknown control id
    // raises std::out_of_range through control().
    const auto found = handlers_.find(handler);
    control(id).OnClick = found != handlers_.end() ? found->second : TadxRibbonOnClick();
}

} // namespace mkw::addin
