/*
 * Plays the user of the simulated hosts from a queue of scripted answers, one for each dialog in
 * the order the dialogs appear. Each dialog method first refuses to go on after an unanswered
 * dialog, then takes the next answer through take and checks that it fits the dialog. Both the
 * dialog and the answer are recorded in transcript_, and a misfit is noted in problems_ while the
 * dialog's default stands. Modal forms run their scripted actions through perform until they set a
 * modal result, and modeless windows are kept by address so that actOnWindow can act on them
 * later.
 */
#include "sim/scripted_user.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace mkw::sim {

using platform::DialogButton;
using platform::ModalResult;

namespace {

const char* answerKindName(ScriptedAnswer::Kind kind)
{
    switch (kind) {
    case ScriptedAnswer::Kind::MessageBox:
        return "message box";
    case ScriptedAnswer::Kind::InputBox:
        return "input box";
    case ScriptedAnswer::Kind::FileDialog:
        return "file dialog";
    case ScriptedAnswer::Kind::Form:
        return "form";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// Joins the button names with bare commas, for example "OK,Cancel".
std::string buttonList(const std::vector<DialogButton>& buttons)
{
    std::string list;
    for (DialogButton button : buttons) {
        if (!list.empty()) list += ",";
        list += platform::dialogButtonName(button);
    }
    return list;
}

// How the problem of an unanswered dialog names it: its caption in quotes, then what it says, on one line.
std::string named(const std::string& caption, const std::string& text)
{
    // Caption "Save" with the text "Keep\nchanges?" gives "\"Save\": Keep changes?"; a "\r\n" pair
    // becomes two spaces.
    std::string name = "\"" + caption + "\"";
    if (text.empty()) return name;
    name += ": ";
    for (const char c : text)
        name += c == '\r' || c == '\n' ? ' ' : c;
    return name;
}

// The texts a user reads on a form: its visible labels, memos and edits.
std::string visibleText(const platform::FormModel& form)
{
    // Visible, non-empty labels, memos and edits, joined with " | " in the order controlStates
    // gives them.
    std::string text;
    for (const auto& control : form.controlStates()) {
        if (!control.visible || control.text.empty()) continue;
        if (control.kind != "label" && control.kind != "memo" && control.kind != "edit") continue;
        if (!text.empty()) text += " | ";
        text += control.text;
    }
    return text;
}

} // namespace

// The factories set the kind that take later compares with the dialog shown, so an answer made for
// one kind never fits another.
ScriptedAnswer ScriptedAnswer::press(DialogButton button)
{
    ScriptedAnswer answer;
    answer.kind = Kind::MessageBox;
    answer.button = button;
    return answer;
}

ScriptedAnswer ScriptedAnswer::input(std::optional<std::string> text)
{
    ScriptedAnswer answer;
    answer.kind = Kind::InputBox;
    answer.text = std::move(text);
    return answer;
}

ScriptedAnswer ScriptedAnswer::chooseFile(std::optional<std::filesystem::path> file)
{
    ScriptedAnswer answer;
    answer.kind = Kind::FileDialog;
    answer.file = std::move(file);
    return answer;
}

ScriptedAnswer ScriptedAnswer::form(std::string formName, std::vector<FormAction> actions)
{
    ScriptedAnswer answer;
    answer.kind = Kind::Form;
    answer.formName = std::move(formName);
    answer.actions = std::move(actions);
    return answer;
}

int findItem(const platform::FormControlState& control, const std::string& value)
{
    // "#2" picks item 2 by position; a lone "#" is looked up as an item's text instead.
    if (value.size() > 1 && value[0] == '#') {
        std::size_t index = 0; // unsigned: a sign is no digit
        auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), index);
        // Anything but plain digits after the '#', such as "#-1" or "#2x", finds nothing.
        if (error != std::errc() || end != value.data() + value.size()) return -1;
        return index < control.items.size() ? static_cast<int>(index) : -1;
    }
    // Otherwise the first item whose text equals the value exactly; -1 when there is none.
    auto it = std::find(control.items.begin(), control.items.end(), value);
    return it == control.items.end() ? -1 : static_cast<int>(it - control.items.begin());
}

void ScriptedUser::refuseAfterUnanswered() const
{
    // After one unanswered dialog, every later dialog throws the same message again, while beeps
    // and window calls carry on.
    if (unanswered_) throw UnansweredDialog(*unanswered_);
}

std::optional<ScriptedAnswer> ScriptedUser::take(ScriptedAnswer::Kind kind, const std::string& dialog,
                                                 const std::string& formName)
{
    // With no answers left, the dialog either takes its default or, when answers are required,
    // records the problem and throws, which also blocks every later dialog.
    if (answers_.empty()) {
        if (!answersRequired_) return std::nullopt;
        unanswered_ = std::string("no scripted answer for the ") + answerKindName(kind) + " " + dialog;
        problems_.push_back(*unanswered_);
        transcript_.add("script-problem", {{"problem", *unanswered_}});
        throw UnansweredDialog(*unanswered_);
    }
    // The answer is used up before the check, so a misfit is discarded and later answers each move
    // one dialog earlier.
    ScriptedAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    // A form answer with an empty form name fits any form.
    bool fits = answer.kind == kind &&
                (kind != ScriptedAnswer::Kind::Form || answer.formName.empty() || answer.formName == formName);
    if (fits) return answer;
    std::string problem = std::string("the script answers a ") + answerKindName(answer.kind) + " but a " +
                          answerKindName(kind) + (formName.empty() ? "" : " (" + formName + ")") + " was shown";
    problems_.push_back(problem);
    transcript_.add("script-problem", {{"problem", problem}});
    // A misfit leaves the dialog to its default, as when no answer is given.
    return std::nullopt;
}

DialogButton ScriptedUser::messageBox(const platform::MessageBoxRequest& request)
{
    refuseAfterUnanswered();
    if (request.buttons.empty()) throw std::invalid_argument("a message box needs a button");
    // The first button is the default and stays pressed when no answer fits.
    DialogButton pressed = request.buttons.front();
    if (auto answer = take(ScriptedAnswer::Kind::MessageBox, named(request.caption, request.text))) {
        // An answer naming a button the box does not offer is a problem, and the default stands.
        if (std::find(request.buttons.begin(), request.buttons.end(), answer->button) != request.buttons.end()) {
            pressed = answer->button;
        } else {
            std::string problem = std::string("the script presses ") + platform::dialogButtonName(answer->button) +
                                  " but the box offers " + buttonList(request.buttons);
            problems_.push_back(problem);
            transcript_.add("script-problem", {{"problem", problem}});
        }
    }
    // The box is recorded whether the script answered it or not, with the button actually pressed.
    transcript_.add("message-box", {{"caption", request.caption},
                                    {"text", request.text},
                                    {"icon", platform::messageIconName(request.icon)},
                                    {"buttons", buttonList(request.buttons)},
                                    {"answer", platform::dialogButtonName(pressed)}});
    return pressed;
}

std::optional<std::string> ScriptedUser::inputBox(const platform::InputBoxRequest& request)
{
    refuseAfterUnanswered();
    std::optional<std::string> result;
    if (auto answer = take(ScriptedAnswer::Kind::InputBox, named(request.caption, request.prompt)))
        result = answer->text;
    // The transcript shows a cancel as "(Cancel)" and a masked answer as one '*' per byte of the
    // answer.
    std::string shown = !result ? "(Cancel)" : request.masked ? std::string(result->size(), '*') : *result;
    transcript_.add("input-box", {{"caption", request.caption}, {"prompt", request.prompt}, {"answer", shown}});
    return result;
}

std::optional<std::filesystem::path> ScriptedUser::fileDialog(const platform::FileDialogRequest& request)
{
    refuseAfterUnanswered();
    std::optional<std::filesystem::path> result;
    if (auto answer = take(ScriptedAnswer::Kind::FileDialog, named(request.title, {}))) result = answer->file;
    // A Save dialog adds its default extension when the chosen name has none: "report" becomes
    // "report.docx", but "v1.2" keeps its ".2". The transcript records the name after this change.
    if (result && request.kind == platform::FileDialogKind::Save && !request.defaultExtension.empty() &&
        !result->has_extension()) {
        *result += "." + request.defaultExtension;
    }
    std::vector<std::pair<std::string, std::string>> fields{
        {"dialog", request.kind == platform::FileDialogKind::Save ? "save" : "open"},
        {"title", request.title},
        {"folder", request.initialFolder}};
    if (!request.defaultFileName.empty()) fields.emplace_back("name", request.defaultFileName);
    fields.emplace_back("answer", result ? result->string() : "(Cancel)");
    transcript_.add("file-dialog", std::move(fields));
    return result;
}

// A beep only leaves a trace in the transcript and never blocks after an unanswered dialog.
void ScriptedUser::beep(int frequencyHz, int durationMs)
{
    transcript_.add("beep", {{"hz", std::to_string(frequencyHz)}, {"ms", std::to_string(durationMs)}});
}

void ScriptedUser::perform(platform::FormModel& form, const FormAction& action)
{
    // Resolves the item's position on a fresh snapshot of the controls; a checkbox always gives 0,
    // whatever the value.
    auto controlIndex = [&](const std::string& value) {
        auto states = form.controlStates();
        auto it = std::find_if(states.begin(), states.end(),
                               [&](const platform::FormControlState& s) { return s.name == action.control; });
        if (it == states.end()) throw std::invalid_argument("the form has no control " + action.control);
        if (it->kind == "checkbox") return 0;
        int index = findItem(*it, value);
        if (index < 0) throw std::invalid_argument(action.control + " has no item " + value);
        return index;
    };
    // Each action is recorded before it is carried out, so the transcript shows it even when the
    // control or item is missing and the action throws.
    switch (action.kind) {
    case FormAction::Kind::Select:
        transcript_.add("form-select",
                        {{"form", form.formName()}, {"control", action.control}, {"item", action.value}});
        form.select(action.control, controlIndex(action.value));
        break;
    case FormAction::Kind::Check:
    case FormAction::Kind::Uncheck: {
        bool on = action.kind == FormAction::Kind::Check;
        transcript_.add(on ? "form-check" : "form-uncheck",
                        {{"form", form.formName()}, {"control", action.control}, {"item", action.value}});
        form.check(action.control, controlIndex(action.value), on);
        break;
    }
    case FormAction::Kind::Type:
        transcript_.add("form-type", {{"form", form.formName()}, {"control", action.control}, {"text", action.value}});
        form.type(action.control, action.value);
        break;
    case FormAction::Kind::Press:
        transcript_.add("form-press", {{"form", form.formName()}, {"control", action.control}});
        form.press(action.control);
        break;
    case FormAction::Kind::MouseEnter:
        transcript_.add("form-mouse-enter", {{"form", form.formName()}, {"control", action.control}});
        form.mouseEnter(action.control);
        break;
    case FormAction::Kind::MouseLeave:
        transcript_.add("form-mouse-leave", {{"form", form.formName()}, {"control", action.control}});
        form.mouseLeave(action.control);
        break;
    case FormAction::Kind::Close:
        transcript_.add("form-close", {{"form", form.formName()}});
        form.close();
        break;
    }
}

platform::ModalResult ScriptedUser::showModal(platform::FormModel& form)
{
    refuseAfterUnanswered();
    // A result left over from an earlier showing would otherwise end this one before its first
    // action.
    form.setModalResult(ModalResult::None);
    transcript_.add("form-shown",
                    {{"form", form.formName()}, {"caption", form.caption()}, {"text", visibleText(form)}});
    if (auto answer =
            take(ScriptedAnswer::Kind::Form, form.formName() + " " + named(form.caption(), {}), form.formName())) {
        for (const FormAction& action : answer->actions) {
            // Once an action sets a modal result, the remaining actions are dropped without
            // comment.
            if (form.modalResult() != ModalResult::None) break;
            // A failing action is logged and noted as a problem, and the actions after it still
            // run.
            try {
                perform(form, action);
            } catch (const std::exception& e) {
                // The dialog reports the failure and stays open, as a form's message loop does.
                transcript_.add("form-error", {{"form", form.formName()}, {"message", e.what()}});
                problems_.push_back(std::string("form ") + form.formName() + ": " + e.what());
            }
        }
    }
    // A form still open after its actions is closed; if closing sets no result, the result is
    // Cancel.
    if (form.modalResult() == ModalResult::None) {
        transcript_.add("form-close", {{"form", form.formName()}});
        form.close();
        if (form.modalResult() == ModalResult::None) form.setModalResult(ModalResult::Cancel);
    }
    ModalResult result = form.modalResult();
    transcript_.add("form-closed", {{"form", form.formName()}, {"result", platform::modalResultName(result)}});
    return result;
}

void ScriptedUser::showWindow(platform::FormModel& form)
{
    // A window is listed once however often it is shown; its address is kept, so it must still
    // exist whenever actOnWindow looks it up.
    if (std::find(windows_.begin(), windows_.end(), &form) == windows_.end()) windows_.push_back(&form);
    transcript_.add("window-shown",
                    {{"form", form.formName()}, {"caption", form.caption()}, {"text", visibleText(form)}});
}

void ScriptedUser::hideWindow(platform::FormModel& form)
{
    // Hiding a window that is not listed only records the event.
    std::erase(windows_, &form);
    transcript_.add("window-hidden", {{"form", form.formName()}});
}

void ScriptedUser::actOnWindow(const std::string& formName, const FormAction& action)
{
    // The first listed window with that name is used.
    const auto shown = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const platform::FormModel* form) { return form->formName() == formName; });
    if (shown == windows_.end()) throw std::invalid_argument("no window " + formName + " is shown");
    // Unlike actions run inside showModal, exceptions from this action reach the caller.
    perform(**shown, action);
}

} // namespace mkw::sim
