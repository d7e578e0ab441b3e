/*
 * Tests the simulated form framework. A PickForm of four controls is driven in three ways: by a
 * scripted user answering ShowModal, by direct calls such as press, select and mouseEnter, or by
 * the machine's user acting on a shown window. Control handlers write into fields of the form. The
 * assertions read those fields, the control state, the user's problem list and the transcript
 * entries for window-shown and window-hidden.
 */
#include "framework/form.hpp"
#include "framework_fixture.hpp"

namespace {

using namespace mkw::framework;
using mkw::platform::ModalResult;
using mkw::sim::FormAction;
using mkw::sim::ScriptedAnswer;

// The handlers write into selections and typed, which the tests read after the actions. The Hidden
// button is invisible so that acting on it can be refused.
class PickForm : public TForm {
public:
    PickForm() : TForm("PickForm", "Pick one")
    {
        auto& list = addControl("List", "checklistbox");
        list.Items = {"A", "B", "C"};
        list.OnClick = [this](TComponent*) { ++selections; };
        auto& filter = addControl("Filter", "edit");
        filter.OnChange = [this](TComponent* Sender) { typed = static_cast<TControl*>(Sender)->Text; };
        addControl("OK", "button").ModalResult = ModalResult::Ok;
        addControl("Hidden", "button").Visible = false;
    }
    int selections = 0;
    std::string typed;
};

using Form = FrameworkTest;

TEST_F(Form, AScriptedUserDrivesTheControlsAndTheButtonsModalResultEndsTheShowing)
{
    PickForm form;
    // List items are named by text or in the "#2" form. With items A, B and C the expected end
    // state is only B checked and A selected. Of the four list actions, exactly one click is
    // expected to reach the list's OnClick.
    machine.user().expect(ScriptedAnswer::form("PickForm", {{FormAction::Kind::Type, "Filter", "b"},
                                                            {FormAction::Kind::Check, "List", "B"},
                                                            {FormAction::Kind::Check, "List", "#2"},
                                                            {FormAction::Kind::Uncheck, "List", "C"},
                                                            {FormAction::Kind::Select, "List", "A"},
                                                            {FormAction::Kind::Press, "OK", ""}}));
    // Pressing OK, whose ModalResult is Ok, ends the modal showing with that result and leaves the
    // form hidden.
    EXPECT_EQ(form.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(form.typed, "b");
    EXPECT_EQ(form.control("List").Checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(form.control("List").ItemIndex, 0);
    EXPECT_EQ(form.selections, 1);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(machine.user().problems().empty());
}

TEST_F(Form, UnusableControlsAndMissingItemsAreRefused)
{
    PickForm form;
    EXPECT_THROW(form.press("Hidden"), std::invalid_argument);
    EXPECT_THROW(form.press("Nothing"), std::invalid_argument);
    // Select is zero-based, as ItemIndex 0 for A in the first test shows, so index 3 is past the
    // last of the three items.
    EXPECT_THROW(form.select("List", 3), std::invalid_argument);
    form.control("OK").Enabled = false;
    EXPECT_THROW(form.press("OK"), std::invalid_argument);
    EXPECT_EQ(form.ShowModal(), ModalResult::Cancel); // nobody answers: closed
}

TEST_F(Form, AWindowShownWithoutWaitingIsRecordedAndHiddenByItsCloseButton)
{
    PickForm form;
    // The Filter text set before Show is what the window-shown entry records as its text field.
    form.control("Filter").Text = "shown text";
    form.Show();
    EXPECT_TRUE(form.Visible());
    form.close();
    EXPECT_FALSE(form.Visible());
    auto shown = machine.transcript().entries("window-shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].field("caption"), "Pick one");
    EXPECT_EQ(shown[0].field("text"), "shown text");
    EXPECT_EQ(machine.transcript().entries("window-hidden").size(), 1u);
}

TEST_F(Form, TheMouseAndAClickReachTheFormsFaceAndItsControls)
{
    PickForm form;
    std::vector<std::string> events;
    // record returns a handler that tags each event with the Sender's name, so the list shows
    // whether the form itself or the List received the event.
    const auto record = [&](const char* what) {
        return [&events, what](TComponent* Sender) { events.push_back(std::string(what) + " " + Sender->Name); };
    };
    form.OnClick = record("click");
    form.OnMouseEnter = record("enter");
    form.OnMouseLeave = record("leave");
    form.control("List").OnMouseEnter = record("enter");
    form.control("List").OnMouseLeave = record("leave");
    form.mouseEnter("PickForm");
    form.mouseEnter("List");
    form.mouseLeave("List");
    // Pressing the form's own name fires the form's OnClick, and the test then expects modalResult
    // to stay None.
    form.press("PickForm");
    form.mouseLeave("PickForm");
    form.mouseEnter("Filter"); // a control without mouse handlers
    EXPECT_EQ(events, (std::vector<std::string>{"enter PickForm", "enter List", "leave List", "click PickForm",
                                                "leave PickForm"}));
    EXPECT_EQ(form.modalResult(), ModalResult::None);
    EXPECT_THROW(form.mouseEnter("Hidden"), std::invalid_argument);
    EXPECT_THROW(form.mouseLeave("Nothing"), std::invalid_argument);
}

TEST_F(Form, AFormDestroyedWhileShownLeavesTheScreen)
{
    // The form is held by a unique_ptr so that reset destroys it while it is still shown. The
    // press after Show is answered by the live window. After destruction the same action throws
    // because the window no longer exists.
    auto form = std::make_unique<PickForm>();
    form->Show();
    machine.user().actOnWindow("PickForm", {FormAction::Kind::Press, "OK", ""});
    form.reset();
    EXPECT_EQ(machine.transcript().entries("window-hidden").size(), 1u);
    EXPECT_THROW(machine.user().actOnWindow("PickForm", {FormAction::Kind::Press, "OK", ""}), std::invalid_argument);
}

} // namespace
