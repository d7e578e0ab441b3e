#pragma once

#include "platform/ui.hpp"
#include "sim/transcript.hpp"

#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkw::sim {

// One step of the user in a form.
struct FormAction {
    enum class Kind { Select, Check, Uncheck, Type, Press, MouseEnter, MouseLeave, Close };
    Kind kind = Kind::Press;
    std::string control; // component name, or the form's own name for its face; empty for Close
    std::string value;   // Select, Check, Uncheck: an item's text, or "#n" for the item at index n (from 0); Type: text
};

// The user's answer to the next dialog.
struct ScriptedAnswer {
    enum class Kind { MessageBox, InputBox, FileDialog, Form };
    Kind kind = Kind::MessageBox;
    platform::DialogButton button = platform::DialogButton::Ok; // MessageBox
    std::optional<std::string> text;                            // InputBox; nothing presses Cancel
    std::optional<std::filesystem::path> file;                  // FileDialog; nothing presses Cancel
    std::string formName;                                       // Form; empty fits any form
    std::vector<FormAction> actions;                            // Form

    static ScriptedAnswer press(platform::DialogButton button);
    static ScriptedAnswer input(std::optional<std::string> text);
    static ScriptedAnswer chooseFile(std::optional<std::filesystem::path> file);
    static ScriptedAnswer form(std::string formName, std::vector<FormAction> actions);
};

// A dialog met no scripted answer: the run ends there.
class UnansweredDialog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user, played from a script. Each dialog takes the next scripted answer when it fits the dialog; otherwise (or
// with no answer left) the stated default: a message box gets its first button, an input box and a file dialog are
// cancelled, a modal form is closed with its close button. A modal form whose actions leave it open is closed the
// same way. Once answers are required, a dialog shown when no answer is left raises UnansweredDialog naming it
// instead, and from then on every dialog raises it again at once, so that an add-in that asks again until it is
// answered cannot ask for ever. Everything is written to the transcript; an answer that does not fit and the
// unanswered dialog are also listed in problems().
class ScriptedUser : public platform::Ui {
public:
    explicit ScriptedUser(Transcript& transcript) : transcript_(transcript) {}

    void expect(ScriptedAnswer answer) { answers_.push_back(std::move(answer)); }
    // Starts a run in which a dialog with no answer left ends the run instead of taking the default; a dialog an
    // earlier run left unanswered is forgotten.
    void requireAnswers()
    {
        answersRequired_ = true;
        unanswered_.reset();
    }
    // The user on a window that is shown without waiting (the notification balloon): the action is recorded and
    // raises the form's handlers. Raises std::invalid_argument when no window of that name is shown, or when the
    // form refuses the action.
    void actOnWindow(const std::string& formName, const FormAction& action);
    std::size_t pendingAnswers() const { return answers_.size(); }
    const std::vector<std::string>& problems() const { return problems_; }
    // The problem of the dialog that met no scripted answer, once one did.
    const std::optional<std::string>& unanswered() const { return unanswered_; }
    void setCursorPosition(platform::ScreenPoint point) { cursor_ = point; }

    platform::DialogButton messageBox(const platform::MessageBoxRequest& request) override;
    std::optional<std::string> inputBox(const platform::InputBoxRequest& request) override;
    std::optional<std::filesystem::path> fileDialog(const platform::FileDialogRequest& request) override;
    void beep(int frequencyHz, int durationMs) override;
    platform::ModalResult showModal(platform::FormModel& form) override;
    void showWindow(platform::FormModel& form) override;
    void hideWindow(platform::FormModel& form) override;
    platform::ScreenPoint cursorPosition() const override { return cursor_; }

private:
    // Raises UnansweredDialog again once a dialog met no answer.
    void refuseAfterUnanswered() const;
    // The next answer when it is of this kind; a misfit is dropped and reported. With no answer left while answers
    // are required, the dialog (its kind and `dialog`, the words that name it) is reported and UnansweredDialog
    // raised.
    std::optional<ScriptedAnswer> take(ScriptedAnswer::Kind kind, const std::string& dialog,
                                       const std::string& formName = {});
    void perform(platform::FormModel& form, const FormAction& action);

    Transcript& transcript_;
    std::deque<ScriptedAnswer> answers_;
    std::vector<platform::FormModel*> windows_; // shown without waiting, until hidden
    std::vector<std::string> problems_;
    bool answersRequired_ = false;
    std::optional<std::string> unanswered_;
    platform::ScreenPoint cursor_{400, 300};
};

// The index of an item named by its text or by "#n" in a control's items; -1 when there is none.
int findItem(const platform::FormControlState& control, const std::string& value);

} // namespace mkw::sim
