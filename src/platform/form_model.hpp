#pragma once

#include <string>
#include <vector>

namespace mkw::platform {

enum class ModalResult { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close };

const char* modalResultName(ModalResult result); // "none", "OK", "Cancel", ...

// What a user sees of one control of a form.
struct FormControlState {
    std::string name; // component name, e.g. "ListBox1"
    std::string kind; // "label", "button", "edit", "memo", "listbox", "checklistbox", "combobox", "checkbox",
                      // "progressbar", ...
    std::string text; // caption or edit text
    bool enabled = true;
    bool visible = true;
    std::vector<std::string> items;              // lists and combo boxes
    int itemIndex = -1;                          // the selected item, -1 for none
    std::vector<bool> checked;                   // per item of a check list; a check box has one entry
    long minimum = 0, maximum = 0, position = 0; // progress bars
};

// A dialog as a model without any drawing: its controls as state, and the actions of a user on them. The platform
// shows it (modally or not); a scripted user drives it through the actions, which raise the form's own handlers.
// Actions name a control that must exist and be enabled; otherwise they raise std::invalid_argument.
class FormModel {
public:
    virtual ~FormModel() = default;

    virtual std::string formName() const = 0; // component name, e.g. "frmCertList"
    virtual std::string caption() const = 0;
    virtual std::vector<FormControlState> controlStates() const = 0;

    // In these, a control name equal to formName() stands for the form itself (a click on its face, the mouse over
    // it).
    virtual void select(const std::string& control, int index) = 0;
    virtual void check(const std::string& control, int index, bool checked) = 0;
    virtual void type(const std::string& control, const std::string& text) = 0;
    virtual void press(const std::string& control) = 0;
    // The mouse pointer enters or leaves the control.
    virtual void mouseEnter(const std::string& control) = 0;
    virtual void mouseLeave(const std::string& control) = 0;
    // The window's close button.
    virtual void close() = 0;

    // Set by a button with a modal result, or by close(); a modal showing ends when it is no longer None.
    virtual ModalResult modalResult() const = 0;
    virtual void setModalResult(ModalResult result) = 0;
};

} // namespace mkw::platform
