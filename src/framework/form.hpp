#pragma once

#include "framework/component.hpp"
#include "platform/form_model.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mkw::framework {

class TForm;

// One control of a form, as state. Which fields matter depends on Kind ("label", "button", "edit", "memo",
// "listbox", "checklistbox", "combobox", "checkbox", "progressbar").
class TControl : public TComponent {
public:
    TControl(std::string name, std::string kind) : TComponent(std::move(name)), Kind(std::move(kind)) {}

    std::string Kind;
    std::string Text; // caption of labels, buttons and check boxes; text of edits and memos
    bool Enabled = true;
    bool Visible = true;
    std::vector<std::string> Items;
    int ItemIndex = -1;
    std::vector<bool> Checked; // per item of a check list; a check box uses Checked[0]
    long Min = 0, Max = 100, Position = 0, Step = 1;
    platform::ModalResult ModalResult = platform::ModalResult::None; // buttons: pressing sets the form's result

    // Layout, as the form declares it.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Align; // "", "client", "bottom", ...
    std::string FontName;
    int FontHeight = 0;
    std::string Color;
    std::string Hint;
    int ItemHeight = 0;

    // Raised by the user's actions: press and select raise OnClick, type and check raise OnChange, the mouse
    // pointer entering and leaving the control OnMouseEnter and OnMouseLeave.
    std::function<void(TComponent* Sender)> OnClick;
    std::function<void(TComponent* Sender)> OnChange;
    std::function<void(TComponent* Sender)> OnMouseEnter;
    std::function<void(TComponent* Sender)> OnMouseLeave;

    void StepIt() { Position = std::min(Max, Position + Step); }
    platform::FormControlState state() const;
};

// A form as a UI-free model: controls as state, user actions that raise the controls' handlers, and showing through
// the platform's user interface. Dialogs derive from it and add their controls in their constructor. A form shown
// without waiting is hidden when it is destroyed, as its window goes with it.
class TForm : public TComponent, public platform::FormModel {
public:
    explicit TForm(std::string name, std::string caption = {});
    ~TForm() override;

    std::string Caption;
    int Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
    std::string BorderStyle = "sizeable";
    bool BorderIcons = true;
    std::string FontName;
    int FontHeight = 0;

    TControl& addControl(std::string name, std::string kind);
    // The control of that name; raises std::invalid_argument when there is none.
    TControl& control(const std::string& name);
    const TControl& control(const std::string& name) const;
    const std::vector<std::unique_ptr<TControl>>& controls() const { return controls_; }

    // Raised before the window appears, shown modally or not.
    std::function<void(TComponent* Sender)> OnShow;
    // Raised by the user on the form's own face: a click, the mouse pointer entering and leaving it.
    std::function<void(TComponent* Sender)> OnClick;
    std::function<void(TComponent* Sender)> OnMouseEnter;
    std::function<void(TComponent* Sender)> OnMouseLeave;

    bool Visible() const { return visible_; }
    void Show();
    void Hide();
    platform::ModalResult ShowModal();

    // platform::FormModel
    std::string formName() const override { return Name; }
    std::string caption() const override { return Caption; }
    std::vector<platform::FormControlState> controlStates() const override;
    void select(const std::string& control, int index) override;
    void check(const std::string& control, int index, bool checked) override;
    void type(const std::string& control, const std::string& text) override;
    void press(const std::string& control) override;
    void mouseEnter(const std::string& control) override;
    void mouseLeave(const std::string& control) override;
    void close() override;
    platform::ModalResult modalResult() const override { return modalResult_; }
    void setModalResult(platform::ModalResult result) override { modalResult_ = result; }

private:
    TControl& usable(const std::string& name);
    using Handler = std::function<void(TComponent* Sender)>;
    // Raises the form's handler when the name is the form's, else the usable control's.
    void raise(const std::string& name, Handler TForm::*formHandler, Handler TControl::*controlHandler);

    std::vector<std::unique_ptr<TControl>> controls_;
    bool visible_ = false;
    bool modal_ = false;
    platform::ModalResult modalResult_ = platform::ModalResult::None;
};

} // namespace mkw::framework
