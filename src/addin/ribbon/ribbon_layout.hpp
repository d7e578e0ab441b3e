#pragma once
// The add-in's ribbon as data: every tab, group, control and menu item with its caption, tips, state at start, Tag and
// the name of the handler it is bound to. The binding builds the framework's ribbon components from this table.

#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

enum class RibbonKind { Tab, ContextMenu, Group, Button, SplitButton, ToggleButton, Menu, Separator, DialogLauncher };

enum class RibbonHost { Outlook, Word, Excel, PowerPoint };

struct RibbonItem {
    std::string id{};     // unique in the whole layout
    std::string parent{}; // id of the containing item; empty for tabs and context menus
    RibbonKind kind = RibbonKind::Button;
    RibbonHost host = RibbonHost::Outlook;
    std::string caption{};
    std::string handler{}; // name of the click handler; empty when the item has none
    int tag = 0;
    bool large = false;
    bool toggle = false; // a split button that stays pressed
    bool visible = true;
    bool enabled = true;
    bool picture = false;
    std::string screenTip{};
    std::string superTip{};
    std::string description{};
    // Tabs and context menus only: the form's component name, the built-in tab or menus extended, the ribbon kinds.
    std::string component{};
    std::vector<std::string> idMso{};
    std::vector<std::string> ribbons{};
};

// The whole layout, parents before their children, children in form order.
const std::vector<RibbonItem>& ribbonLayout();

// The item with this id, or null.
const RibbonItem* findRibbonItem(std::string_view id);

// Names the configuration load and the commands use to reach their controls.
namespace ribbon {
inline constexpr int kQuickSelectSlots = 10;
inline constexpr std::string_view kAdminGroup = "OutlookCompose.Admin";
inline constexpr std::string_view kReloadConfig = "OutlookCompose.Admin.ReloadConfig";
inline constexpr std::string_view kSealBox = "OutlookCompose.Markwarden.SealBox";
inline constexpr std::string_view kReadMailGroup = "OutlookReadMail.Markwarden";
inline constexpr std::string_view kExplorerGroup = "OutlookExplorer.Markwarden";
inline constexpr std::string_view kClassifyHandler = "adxRibbonTab1Controls0Controls0Click";
inline constexpr std::string_view kQuickSelectHandler = "rtMarkwardenOutlookControls0Controls0Controls0Controls1Click";
inline constexpr std::string_view kReloadConfigHandler = "rtMarkwardenOutlookControls0Controls6Click";

// The tabs that carry the Quick Select menu: Outlook compose, Word, Outlook appointment, Excel, PowerPoint.
const std::vector<std::string>& quickSelectTabs();
// Slot n (1 to 10) of the Quick Select menu on a tab.
std::string quickSelectSlot(std::string_view tab, int n);
} // namespace ribbon

} // namespace mkw::addin
