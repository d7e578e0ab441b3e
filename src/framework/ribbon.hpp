#pragma once

#include "framework/component.hpp"
#include "platform/ribbon_ui.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mkw::framework {

class TadxRibbonCustomControl;

// A click: the clicked control as Sender, the host's control reference, and for toggles the new pressed state.
using TadxRibbonOnClick =
    std::function<void(TadxRibbonCustomControl* Sender, const platform::RibbonControlRef& Control, bool Pressed)>;
// A combo box's new text.
using TadxRibbonOnChange = std::function<void(TadxRibbonCustomControl* Sender,
                                              const platform::RibbonControlRef& Control, const std::string& Text)>;

// Ribbon kinds a tab or context menu appears in.
inline constexpr const char* msrOutlookMailCompose = "msrOutlookMailCompose";
inline constexpr const char* msrOutlookMailRead = "msrOutlookMailRead";
inline constexpr const char* msrOutlookMeetingRequestSend = "msrOutlookMeetingRequestSend";
inline constexpr const char* msrOutlookAppointment = "msrOutlookAppointment";
inline constexpr const char* msrOutlookExplorer = "msrOutlookExplorer";
inline constexpr const char* msrOutlookExplorer2010 = "msrOutlookExplorer2010";
inline constexpr const char* msrWordDocument = "msrWordDocument";
inline constexpr const char* msrExcelWorkbook = "msrExcelWorkbook";
inline constexpr const char* msrPowerPointPresentation = "msrPowerPointPresentation";

// A ribbon element: tab, context menu, group or control. Its properties are read by the host whenever it draws the
// ribbon, so a change shows at once. Controls holds the children, indexed from 0 in form order.
class TadxRibbonCustomControl : public TComponent {
public:
    TadxRibbonCustomControl(platform::RibbonControlKind kind, std::string name = {});

    platform::RibbonControlKind Kind;
    std::string Id; // unique in the module; given by the module when left empty
    std::string Caption;
    std::string Description;
    std::string ScreenTip;
    std::string SuperTip;
    std::string Glyph; // the image, by name
    std::string Text;
    long Tag = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Pressed = false;
    bool Large = false;
    TadxRibbonOnClick OnClick;
    TadxRibbonOnChange OnChange;

    std::vector<std::unique_ptr<TadxRibbonCustomControl>> Controls;
    TadxRibbonCustomControl* Parent = nullptr;

    // Appends a child of the given type and returns it.
    template <class Control, class... Args> Control& add(Args&&... args)
    {
        auto control = std::make_unique<Control>(std::forward<Args>(args)...);
        control->Parent = this;
        Control& added = *control;
        Controls.push_back(std::move(control));
        return added;
    }

    // Depth-first, this control first.
    void forEach(const std::function<void(TadxRibbonCustomControl&)>& visit);

    virtual void fill(platform::RibbonControlInfo& info) const;
};

// Tabs and context menus extend a built-in tab or menu (IdMso) in the given ribbon kinds.
class TadxRibbonTab : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonTab(std::string name = {})
        : TadxRibbonCustomControl(platform::RibbonControlKind::Tab, std::move(name))
    {
    }
    std::string IdMso;
    std::vector<std::string> Ribbons;
    void fill(platform::RibbonControlInfo& info) const override;
};

class TadxRibbonContextMenu : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonContextMenu(std::string name = {})
        : TadxRibbonCustomControl(platform::RibbonControlKind::ContextMenu, std::move(name))
    {
    }
    std::vector<std::string> ContextMenuNames;
    std::vector<std::string> Ribbons;
    void fill(platform::RibbonControlInfo& info) const override;
};

class TadxRibbonGroup : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonGroup(std::string caption = {}) : TadxRibbonCustomControl(platform::RibbonControlKind::Group)
    {
        Caption = std::move(caption);
    }
};

// A button; with toggle, a toggle button that keeps its Pressed state.
class TadxRibbonButton : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonButton(std::string caption = {}, bool toggle = false)
        : TadxRibbonCustomControl(toggle ? platform::RibbonControlKind::ToggleButton
                                         : platform::RibbonControlKind::Button)
    {
        Caption = std::move(caption);
    }
};

// A split button: a button (optionally a toggle, see ToggleButton) with a menu beside it, Controls[0].
class TadxRibbonSplitButton : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonSplitButton(std::string caption = {})
        : TadxRibbonCustomControl(platform::RibbonControlKind::SplitButton)
    {
        Caption = std::move(caption);
    }
    bool ToggleButton = false;
    void fill(platform::RibbonControlInfo& info) const override;
};

class TadxRibbonMenu : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonMenu(std::string caption = {}) : TadxRibbonCustomControl(platform::RibbonControlKind::Menu)
    {
        Caption = std::move(caption);
    }
};

class TadxRibbonSeparator : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonSeparator(std::string caption = {})
        : TadxRibbonCustomControl(platform::RibbonControlKind::Separator)
    {
        Caption = std::move(caption);
    }
};

// One entry of a combo box's list.
struct TadxRibbonItem {
    std::string Caption;
    std::string Id;
};

class TadxRibbonComboBox : public TadxRibbonCustomControl {
public:
    explicit TadxRibbonComboBox(std::string caption = {})
        : TadxRibbonCustomControl(platform::RibbonControlKind::ComboBox)
    {
        Caption = std::move(caption);
    }
    std::vector<TadxRibbonItem> Items;
    void fill(platform::RibbonControlInfo& info) const override;
};

class TadxRibbonDialogBoxLauncher : public TadxRibbonCustomControl {
public:
    TadxRibbonDialogBoxLauncher() : TadxRibbonCustomControl(platform::RibbonControlKind::DialogBoxLauncher) {}
};

} // namespace mkw::framework
