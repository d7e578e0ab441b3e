/*
 * Tests for the scripted user of a simulated Machine. The user answers message boxes, input boxes,
 * file dialogs and forms from a queue of ScriptedAnswer values given with expect. When the queue
 * is empty it takes the stated defaults instead. Each dialog and form action is recorded in the
 * machine's Transcript, which formats entries as text or as JSON lines. An answer that does not
 * fit the dialog is added to problems(). After requireAnswers, a dialog with no answer throws
 * UnansweredDialog, and so does every later dialog until requireAnswers is called again. PickForm
 * is a minimal FormModel that the user drives by control name.
 */
#include "sim/machine.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace mkw::platform;
using mkw::sim::FormAction;
using mkw::sim::Machine;
using mkw::sim::ScriptedAnswer;
using mkw::sim::Transcript;

// A list and a button: the least a form model needs to be driven.
class PickForm : public FormModel {
public:
    std::string formName() const override { return "PickForm"; }
    std::string caption() const override { return "Pick"; }
    // The states are rebuilt on each call from the fields, so the list's itemIndex always shows
    // the latest select; -1 means no item is chosen.
    std::vector<FormControlState> controlStates() const override
    {
        FormControlState list;
        list.name = "List";
        list.kind = "listbox";
        list.items = {"red", "green"};
        list.itemIndex = selected;
        FormControlState ok;
        ok.name = "OK";
        ok.kind = "button";
        ok.text = "OK";
        return {list, ok};
    }
    void select(const std::string& control, int index) override
    {
        if (control != "List") throw std::invalid_argument("no " + control);
        selected = index;
    }
    // The form has no check list and no edit box, so any script action aimed at them throws.
    void check(const std::string&, int, bool) override { throw std::invalid_argument("no check list"); }
    void type(const std::string&, const std::string&) override { throw std::invalid_argument("no edit"); }
    void press(const std::string& control) override
    {
        if (control != "OK") throw std::invalid_argument("no " + control);
        result = ModalResult::Ok;
    }
    void mouseEnter(const std::string& control) override { hovered = control; }
    void mouseLeave(const std::string&) override { hovered.clear(); }
    // Closing gives Cancel, which is what showModal returns when the script leaves the form open.
    void close() override { result = ModalResult::Cancel; }
    ModalResult modalResult() const override { return result; }
    void setModalResult(ModalResult value) override { result = value; }

    // The fields are public so the tests can read what the scripted user did.
    int selected = -1;
    ModalResult result = ModalResult::None;
    std::string hovered;
};

TEST(ScriptedUser, AnswersFromTheScriptOrWithTheStatedDefaults)
{
    Machine machine;
    auto& user = machine.user();
    MessageBoxRequest question{"Q", "Send?", MessageIcon::Question, {DialogButton::Yes, DialogButton::No}};
    EXPECT_EQ(user.messageBox(question), DialogButton::Yes); // default: the first button
    user.expect(ScriptedAnswer::press(DialogButton::No));
    EXPECT_EQ(user.messageBox(question), DialogButton::No);
    // The last field marks the input as masked. With no answer queued the default is Cancel, which
    // returns nullopt.
    EXPECT_EQ(user.inputBox({"PIN", "Enter the PIN", "", true}), std::nullopt); // default: Cancel
    user.expect(ScriptedAnswer::input("1234"));
    EXPECT_EQ(user.inputBox({"PIN", "Enter the PIN", "", true}), "1234");
    FileDialogRequest save;
    save.kind = FileDialogKind::Save;
    EXPECT_EQ(user.fileDialog(save), std::nullopt);
    EXPECT_TRUE(user.problems().empty());

    // Both message boxes are recorded, the defaulted one first. The buttons are listed joined by
    // commas.
    auto boxes = machine.transcript().entries("message-box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].field("buttons"), "Yes,No");
    EXPECT_EQ(boxes[1].field("answer"), "No");
    auto inputs = machine.transcript().entries("input-box");
    EXPECT_EQ(inputs[0].field("answer"), "(Cancel)");
    EXPECT_EQ(inputs[1].field("answer"), "****"); // a masked answer stays out of the transcript
}

TEST(ScriptedUser, AnAnswerThatDoesNotFitIsReportedAndTheDefaultIsTaken)
{
    Machine machine;
    auto& user = machine.user();
    // An input answer queued for a message box is reported and used up: the next problem concerns
    // the Retry answer, not this one. Each box then takes its first button as the default.
    user.expect(ScriptedAnswer::input("x"));
    EXPECT_EQ(user.messageBox({"C", "T", MessageIcon::Error, {DialogButton::Abort}}), DialogButton::Abort);
    user.expect(ScriptedAnswer::press(DialogButton::Retry));
    EXPECT_EQ(user.messageBox({"C", "T", MessageIcon::Error, {DialogButton::Ok}}), DialogButton::Ok);
    ASSERT_EQ(user.problems().size(), 2u);
    EXPECT_EQ(user.problems()[0], "the script answers a input box but a message box was shown");
    EXPECT_EQ(user.problems()[1], "the script presses Retry but the box offers OK");
}

// Once answers are required, a dialog with no answer left is named and raises; every later dialog raises at once,
// so that an add-in that asks again until it is answered cannot go on for ever.
TEST(ScriptedUser, WhenAnswersAreRequiredADialogWithoutOneEndsTheRun)
{
    Machine machine;
    auto& user = machine.user();
    user.requireAnswers();
    user.expect(ScriptedAnswer::input("ann@example.org"));
    // The CR in the text appears as a space in the problem message below.
    const InputBoxRequest address{"Generate", "Enter your\raddress", "", false};
    EXPECT_EQ(user.inputBox(address), "ann@example.org");
    EXPECT_THROW(user.inputBox(address), mkw::sim::UnansweredDialog);
    const std::string problem = "no scripted answer for the input box \"Generate\": Enter your address";
    EXPECT_EQ(user.unanswered(), problem);
    EXPECT_EQ(user.problems(), std::vector<std::string>{problem});
    // Counted so the check further down can show that refused dialogs add no transcript entries.
    const std::size_t entries = machine.transcript().entries().size();

    user.expect(ScriptedAnswer::press(DialogButton::Ok));
    PickForm form;
    EXPECT_THROW(user.messageBox({"C", "T", MessageIcon::Error, {DialogButton::Ok}}), mkw::sim::UnansweredDialog);
    EXPECT_THROW(user.inputBox(address), mkw::sim::UnansweredDialog);
    EXPECT_THROW(user.fileDialog({}), mkw::sim::UnansweredDialog);
    EXPECT_THROW(user.showModal(form), mkw::sim::UnansweredDialog);
    // The queued Ok answer is still waiting, so the refused dialogs threw before taking any
    // answer.
    EXPECT_EQ(user.pendingAnswers(), 1u);
    EXPECT_EQ(user.problems().size(), 1u);
    EXPECT_EQ(machine.transcript().entries().size(), entries);
    // The next run starts afresh.
    user.requireAnswers();
    // After requireAnswers the box is answered Ok, and no answer stays pending.
    EXPECT_EQ(user.messageBox({"C", "T", MessageIcon::Error, {DialogButton::Ok}}), DialogButton::Ok);
    EXPECT_EQ(user.pendingAnswers(), 0u);

    // Each kind of dialog names itself in its own way. The CR-LF in the text becomes two spaces. A
    // file dialog is named by its title only. A form is named by its formName and caption.
    const std::pair<std::function<void(mkw::sim::ScriptedUser&)>, std::string> named[] = {
        {[](auto& u) {
             u.messageBox({"Markwarden", "Line one\r\nline two", MessageIcon::Error, {DialogButton::Ok}});
         },
         "no scripted answer for the message box \"Markwarden\": Line one  line two"},
        {[](auto& u) {
             u.fileDialog({FileDialogKind::Save, "Save as PDF", "", "", "", ""});
         },
         "no scripted answer for the file dialog \"Save as PDF\""},
        {[](auto& u) {
             PickForm pick;
             u.showModal(pick);
         },
         "no scripted answer for the form PickForm \"Pick\""},
    };
    for (const auto& [show, name] : named) {
        // A fresh Machine is used for each case, because after one unanswered dialog the same user
        // would throw at once without naming the new dialog.
        Machine fresh;
        fresh.user().requireAnswers();
        EXPECT_THROW(show(fresh.user()), mkw::sim::UnansweredDialog);
        EXPECT_EQ(fresh.user().unanswered(), name);
    }
}

TEST(ScriptedUser, DrivesAModalFormAndClosesItWhenTheScriptLeavesItOpen)
{
    Machine machine;
    PickForm form;
    auto answer = ScriptedAnswer::form(
        "PickForm", {{FormAction::Kind::Select, "List", "green"}, {FormAction::Kind::Press, "OK", ""}});
    machine.user().expect(answer);
    EXPECT_EQ(machine.user().showModal(form), ModalResult::Ok);
    EXPECT_EQ(form.selected, 1);

    // "#0" selects by index. "blue" matches no item, so it is reported and the form is closed with
    // Cancel, while the earlier selection of 0 stays.
    answer.actions = {{FormAction::Kind::Select, "List", "#0"}, {FormAction::Kind::Select, "List", "blue"}};
    machine.user().expect(answer);
    EXPECT_EQ(machine.user().showModal(form), ModalResult::Cancel);
    EXPECT_EQ(form.selected, 0);
    ASSERT_EQ(machine.user().problems().size(), 1u);
    EXPECT_EQ(machine.user().problems()[0], "form PickForm: List has no item blue");

    EXPECT_EQ(machine.user().showModal(form), ModalResult::Cancel); // no answer: closed
    std::vector<std::string> kinds;
    for (const auto& entry : machine.transcript().entries())
        kinds.push_back(entry.kind);
    // Each showing runs from form-shown to form-closed. form-close appears only where the user
    // closed the form, not where OK set the result.
    EXPECT_EQ(kinds, (std::vector<std::string>{"form-shown", "form-select", "form-press", "form-closed", "form-shown",
                                               "form-select", "form-select", "form-error", "form-close", "form-closed",
                                               "form-shown", "form-close", "form-closed"}));
}

TEST(ScriptedUser, AnItemIsNamedByItsTextOrByHashAndDigits)
{
    FormControlState list;
    list.items = {"red", "green", "#1"};
    // "#1" is also the text of item 2, yet it gives 1, so the hash form is tried before the text.
    // Leading zeros are accepted, but signs and blanks are not. 4294967297 is 2^32 + 1, so cutting
    // it to 32 bits would give 1; it gives -1.
    const std::pair<const char*, int> cases[] = {
        {"green", 1}, {"#1", 1},   {"#01", 1},  {"#2", 2},           {"#3", -1},
        {"#-0", -1},  {"#+1", -1}, {"# 1", -1}, {"#4294967297", -1}, {"blue", -1},
    };
    for (const auto& [value, index] : cases)
        EXPECT_EQ(mkw::sim::findItem(list, value), index) << value;
}

TEST(ScriptedUser, ActsOnAWindowOnlyWhileItIsShown)
{
    Machine machine;
    PickForm form;
    auto& user = machine.user();
    const FormAction enter{FormAction::Kind::MouseEnter, "List", ""};
    // actOnWindow finds the window by formName, and only among windows shown and not yet hidden.
    EXPECT_THROW(user.actOnWindow("PickForm", enter), std::invalid_argument);
    user.showWindow(form);
    user.showWindow(form); // shown again: still one window
    user.actOnWindow("PickForm", enter);
    EXPECT_EQ(form.hovered, "List");
    user.actOnWindow("PickForm", {FormAction::Kind::MouseLeave, "List", ""});
    EXPECT_EQ(form.hovered, "");
    user.actOnWindow("PickForm", {FormAction::Kind::Press, "OK", ""});
    EXPECT_EQ(form.result, ModalResult::Ok);
    EXPECT_THROW(user.actOnWindow("Other", enter), std::invalid_argument);
    user.hideWindow(form);
    EXPECT_THROW(user.actOnWindow("PickForm", enter), std::invalid_argument);

    const auto entered = machine.transcript().entries("form-mouse-enter");
    // The attempt before showWindow is not recorded, so exactly one enter entry is left.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].field("form"), "PickForm");
    EXPECT_EQ(entered[0].field("control"), "List");
    EXPECT_EQ(machine.transcript().entries("form-mouse-leave").size(), 1u);
}

TEST(Transcript, FormatsAsTextAndAsJsonLines)
{
    Machine machine;
    // Advancing the loop by 1500 gives t 1500 in the JSON form and 1.500 seconds, right-aligned,
    // in the text form.
    machine.loop().advance(1500);
    machine.transcript().add("message-box",
                             {{"caption", "Markwarden_class"}, {"text", "a \"b\"\r\nc"}, {"answer", "OK"}});
    const auto& entry = machine.transcript().entries().back();
    // A field without blanks is written bare; one with blanks or quotes is quoted with C-style
    // escapes.
    EXPECT_EQ(Transcript::formatText(entry),
              "[   1.500] message-box caption=Markwarden_class text=\"a \\\"b\\\"\\r\\nc\" answer=OK");
    EXPECT_EQ(Transcript::formatJson(entry), "{\"t\":1500,\"kind\":\"message-box\",\"caption\":\"Markwarden_class\","
                                             "\"text\":\"a \\\"b\\\"\\r\\nc\",\"answer\":\"OK\"}");
    EXPECT_EQ(mkw::sim::jsonQuoted(std::string("\x01\x7f", 2)), "\"\\u0001\x7f\"");
    // Valid UTF-8 stays; stray, truncated, overlong and surrogate sequences do not reach the JSON text: each of their
    // bytes becomes U+FFFD.
    const std::string replaced = "\xef\xbf\xbd";
    EXPECT_EQ(mkw::sim::jsonQuoted("\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x92"), "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x92\"");
    EXPECT_EQ(mkw::sim::jsonQuoted("a\xff\xc3"), "\"a" + replaced + replaced + "\"");
    // Two bytes of an overlong form and three of a surrogate give five replacements.
    EXPECT_EQ(mkw::sim::jsonQuoted("\xc0\xaf\xed\xa0\x80"),
              "\"" + replaced + replaced + replaced + replaced + replaced + "\"");
}

} // namespace
