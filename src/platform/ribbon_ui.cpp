/*
 * Turns a ribbon control kind into a lower-case name, with spaces between words, such as "split
 * button".
 */
#include "platform/ribbon_ui.hpp"

namespace mkw::platform {

const char* ribbonControlKindName(RibbonControlKind kind)
{
    // The switch has one case per enumerator and no default, so a compiler can warn when a new
    // kind gets no name.
    switch (kind) {
    case RibbonControlKind::Tab:
        return "tab";
    case RibbonControlKind::ContextMenu:
        return "context menu";
    case RibbonControlKind::Group:
        return "group";
    case RibbonControlKind::Button:
        return "button";
    case RibbonControlKind::ToggleButton:
        return "toggle button";
    case RibbonControlKind::SplitButton:
        return "split button";
    case RibbonControlKind::Menu:
        return "menu";
    case RibbonControlKind::Separator:
        return "separator";
    case RibbonControlKind::ComboBox:
        return "combo box";
    case RibbonControlKind::DialogBoxLauncher:
        return "dialog box launcher";
    }
    // Reached only for a value outside the enumerators, such as one cast from an out-of-range
    // integer.
    return "?";
}

} // namespace mkw::platform
