#pragma once

#include <string>
#include <vector>

namespace mkw::platform {

enum class RibbonControlKind {
    Tab,
    ContextMenu,
    Group,
    Button,
    ToggleButton,
    SplitButton,
    Menu,
    Separator,
    ComboBox,
    DialogBoxLauncher,
};

// "tab", "context menu", "group", "button", ...
const char* ribbonControlKindName(RibbonControlKind kind);

// One control of an add-in's ribbon as the host shows it.
struct RibbonControlInfo {
    std::string id;       // unique within the add-in
    std::string parentId; // empty for tabs and context menus
    RibbonControlKind kind = RibbonControlKind::Button;
    std::string name; // the add-in's component name, may be empty
    std::string caption;
    std::string description;
    std::string screenTip;
    std::string superTip;
    std::string glyph;
    std::string text;
    std::string idMso;                // tabs and context menus: the built-in tab or menu they extend
    std::vector<std::string> ribbons; // tabs and context menus: the ribbon kinds they appear in
    std::vector<std::string> items;   // combo boxes
    long tag = 0;
    bool enabled = true;
    bool visible = true;
    bool pressed = false;
    bool toggle = false; // a click flips pressed (toggle buttons, toggle split buttons)
    bool large = false;
};

// What the host passes with a ribbon callback.
struct RibbonControlRef {
    std::string id;
};

// The ribbon side of an add-in. The host reads the controls whenever it draws them, so changed properties show.
class RibbonExtensibility {
public:
    virtual ~RibbonExtensibility() = default;
    virtual std::vector<RibbonControlInfo> ribbonControls() const = 0;
    // A click on a button, toggle button or split button; pressed is the new state of a toggle.
    virtual void ribbonAction(const RibbonControlRef& control, bool pressed) = 0;
    // A combo box's text was changed or an item chosen.
    virtual void ribbonChange(const RibbonControlRef& control, const std::string& text) = 0;
};

} // namespace mkw::platform
