/*
 * Copies each ribbon element's properties into the platform's RibbonControlInfo. The base fill
 * sets the fields shared by all kinds, and each override calls it first and then adds or replaces
 * its own. forEach visits an element and then its children depth-first, and the Parent link set by
 * add supplies each element's parentId.
 */
#include "framework/ribbon.hpp"

namespace mkw::framework {

TadxRibbonCustomControl::TadxRibbonCustomControl(platform::RibbonControlKind kind, std::string name)
    : TComponent(std::move(name)), Kind(kind)
{
}

void TadxRibbonCustomControl::forEach(const std::function<void(TadxRibbonCustomControl&)>& visit)
{
    visit(*this);
    for (auto& child : Controls)
        child->forEach(visit);
}

void TadxRibbonCustomControl::fill(platform::RibbonControlInfo& info) const
{
    info.id = Id;
    // An element without a parent, such as a tab or context menu at the root, gets an empty
    // parentId.
    info.parentId = Parent ? Parent->Id : std::string();
    info.kind = Kind;
    info.name = Name;
    info.caption = Caption;
    info.description = Description;
    info.screenTip = ScreenTip;
    info.superTip = SuperTip;
    info.glyph = Glyph;
    info.text = Text;
    info.tag = Tag;
    info.enabled = Enabled;
    info.visible = Visible;
    info.pressed = Pressed;
    // Derived from the kind here; a split button replaces it afterwards.
    info.toggle = Kind == platform::RibbonControlKind::ToggleButton;
    info.large = Large;
}

void TadxRibbonTab::fill(platform::RibbonControlInfo& info) const
{
    TadxRibbonCustomControl::fill(info);
    info.idMso = IdMso;
    info.ribbons = Ribbons;
}

void TadxRibbonContextMenu::fill(platform::RibbonControlInfo& info) const
{
    TadxRibbonCustomControl::fill(info);
    std::string names;
    // Joined with commas and no spaces: {"A","B"} gives "A,B", and an empty list gives "". The
    // result travels in the idMso field.
    for (const auto& name : ContextMenuNames)
        names += (names.empty() ? "" : ",") + name;
    info.idMso = names;
    info.ribbons = Ribbons;
}

void TadxRibbonSplitButton::fill(platform::RibbonControlInfo& info) const
{
    TadxRibbonCustomControl::fill(info);
    // Must follow the base fill, which always sets toggle to false for the SplitButton kind.
    info.toggle = ToggleButton;
}

void TadxRibbonComboBox::fill(platform::RibbonControlInfo& info) const
{
    TadxRibbonCustomControl::fill(info);
    // Only the captions are passed on; item Ids stay behind.
    for (const TadxRibbonItem& item : Items)
        info.items.push_back(item.Caption);
}

} // namespace mkw::framework
