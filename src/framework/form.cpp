/*
 * Implements the UI-free form: a list of owned controls that user actions address by name, plus
 * the shown and modal state that the platform user interface displays. Each action looks up a
 * control that is enabled and visible, changes its state and then raises its handler, so the
 * handler already sees the new value. visible_ and modal_ follow what the platform shows. While
 * ShowModal waits inside the platform call, pressed buttons or close set the modal result.
 */
#include "framework/form.hpp"

#include "platform/system.hpp"

#include <stdexcept>

namespace mkw::framework {

platform::FormControlState TControl::state() const
{
    platform::FormControlState state;
    state.name = Name;
    state.kind = Kind;
    state.text = Text;
    state.enabled = Enabled;
    state.visible = Visible;
    state.items = Items;
    state.itemIndex = ItemIndex;
    state.checked = Checked;
    state.minimum = Min;
    state.maximum = Max;
    state.position = Position;
    return state;
}

TForm::TForm(std::string name, std::string caption) : TComponent(std::move(name)), Caption(std::move(caption)) {}

TForm::~TForm()
{
    // A form that was never shown, or one that outlives the platform system, has no window to
    // hide. Exceptions are swallowed because a destructor must not throw.
    if (!visible_ || !platform::hasSystem()) return;
    try {
        platform::system().ui().hideWindow(*this);
    } catch (...) {
        // Nothing is left to hide.
    }
}

TControl& TForm::addControl(std::string name, std::string kind)
{
    // Controls are held through unique_ptr, so the reference returned here stays valid when later
    // additions grow the vector.
    controls_.push_back(std::make_unique<TControl>(std::move(name), std::move(kind)));
    return *controls_.back();
}

TControl& TForm::control(const std::string& name)
{
    // Linear search; when names repeat, the first control added wins.
    for (auto& control : controls_)
        if (control->Name == name) return *control;
    throw std::invalid_argument("the form " + Name + " has no control " + name);
}

const TControl& TForm::control(const std::string& name) const
{
    return const_cast<TForm*>(this)->control(name);
}

TControl& TForm::usable(const std::string& name)
{
    TControl& found = control(name);
    // A disabled or hidden control cannot be acted on, just as a user could not reach it.
    if (!found.Enabled || !found.Visible) throw std::invalid_argument("the control " + name + " cannot be used now");
    return found;
}

void TForm::Show()
{
    // OnShow runs before visible_ is set, so the handler still sees Visible() as false.
    if (OnShow) OnShow(this);
    visible_ = true;
    platform::system().ui().showWindow(*this);
}

void TForm::Hide()
{
    if (!visible_) return;
    visible_ = false;
    platform::system().ui().hideWindow(*this);
}

platform::ModalResult TForm::ShowModal()
{
    // A second modal showing of the same form while the first still waits is rejected.
    if (modal_) throw std::logic_error("the form " + Name + " is already shown modally");
    if (OnShow) OnShow(this);
    modal_ = true;
    visible_ = true;
    platform::ModalResult result;
    try {
        result = platform::system().ui().showModal(*this);
    } catch (...) {
        // The flags are reset on failure as well, so the form can be shown again after the
        // exception passes on.
        modal_ = visible_ = false;
        throw;
    }
    modal_ = visible_ = false;
    return result;
}

std::vector<platform::FormControlState> TForm::controlStates() const
{
    std::vector<platform::FormControlState> states;
    for (const auto& control : controls_)
        states.push_back(control->state());
    return states;
}

void TForm::select(const std::string& name, int index)
{
    TControl& target = usable(name);
    // With three items, only indexes 0 to 2 pass; -1 or 3 throws before any state changes.
    if (index < 0 || index >= static_cast<int>(target.Items.size()))
        throw std::invalid_argument(name + " has no item " + std::to_string(index));
    target.ItemIndex = index;
    // A combo box's Text follows the chosen item; other kinds keep their text.
    if (target.Kind == "combobox") target.Text = target.Items[static_cast<std::size_t>(index)];
    if (target.OnClick) target.OnClick(&target);
}

void TForm::check(const std::string& name, int index, bool checked)
{
    TControl& target = usable(name);
    // A check box has a single check at index 0, and a check list has one per item.
    std::size_t count = target.Kind == "checkbox" ? 1 : target.Items.size();
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw std::invalid_argument(name + " has no item " + std::to_string(index));
    // Checked grows with false entries to the item count: a four-item list with an empty Checked
    // becomes four falses before the one entry is set.
    if (target.Checked.size() < count) target.Checked.resize(count, false);
    target.Checked[static_cast<std::size_t>(index)] = checked;
    if (target.OnChange) target.OnChange(&target);
}

void TForm::type(const std::string& name, const std::string& text)
{
    TControl& target = usable(name);
    target.Text = text;
    if (target.OnChange) target.OnChange(&target);
}

void TForm::press(const std::string& name)
{
    // The handler runs before the button's result is taken, so a handler that throws leaves the
    // modal result unchanged.
    raise(name, &TForm::OnClick, &TControl::OnClick);
    // The form's own face carries no modal result.
    if (name == Name) return;
    const TControl& target = control(name);
    // A button whose ModalResult is None leaves any earlier result in place.
    if (target.ModalResult != platform::ModalResult::None) modalResult_ = target.ModalResult;
}

void TForm::mouseEnter(const std::string& name)
{
    raise(name, &TForm::OnMouseEnter, &TControl::OnMouseEnter);
}

void TForm::mouseLeave(const std::string& name)
{
    raise(name, &TForm::OnMouseLeave, &TControl::OnMouseLeave);
}

void TForm::raise(const std::string& name, Handler TForm::*formHandler, Handler TControl::*controlHandler)
{
    // Copies: a handler may reassign itself.
    if (name == Name) {
        if (Handler handler = this->*formHandler) handler(this);
        return;
    }
    TControl& target = usable(name);
    if (Handler handler = target.*controlHandler) handler(&target);
}

void TForm::close()
{
    // A modal form is not hidden here. close sets Cancel only when no button has already chosen a
    // result.
    if (modal_) {
        if (modalResult_ == platform::ModalResult::None) modalResult_ = platform::ModalResult::Cancel;
    } else {
        Hide();
    }
}

} // namespace mkw::framework
