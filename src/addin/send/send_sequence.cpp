#include "addin/send/send_sequence.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/outlook/item_props.hpp"
#include "framework/event_binding.hpp"

namespace mkw::addin {

namespace ol = platform::outlook;

namespace {

// The compose window of the item being sent: the active window, when it is an inspector showing that very item in an
// unprotected body editor; null otherwise. Raises when the inspector's editor cannot be reached.
std::shared_ptr<ol::Inspector> composeWindowOf(ol::Application* outlook, const OutlookItemPtr& item)
{
    std::shared_ptr<ol::Inspector> inspector;
    try {
        if (outlook) inspector = std::dynamic_pointer_cast<ol::Inspector>(outlook->ActiveWindow());
        // A window that shows another item than the one being sent is not the sent item's compose window: that
        // other item is neither judged nor changed.
        if (!inspector || !item || inspector->CurrentItem() != item) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    auto doc = inspector->WordEditor();
    if (!doc || doc->ProtectionType() != platform::word::wdNoProtection) return nullptr;
    return inspector;
}

// The sensitivity configured for the classification at that position; the list is indexed by the marking's level.
int sensitivityOfLevel(const TRelForm& form, int level)
{
    const auto& classifications = form.classifications();
    if (level < 0 || static_cast<std::size_t>(level) >= classifications.size())
        throw MarkingError("no sensitivity is configured at the position of the level " + std::to_string(level));
    const std::string& text = classifications[static_cast<std::size_t>(level)].sensitivityLevelStr;
    const std::optional<int> sensitivity = parseDecimalInt(text);
    if (!sensitivity) throw MarkingError("the sensitivity \"" + text + "\" is not a number");
    return *sensitivity;
}

// Switches TNEF off and removes every user property, so that none of the add-in's working state leaves with the
// item. A failure ends this step and the item goes as it is.
void stripWorkingState(ol::Item& item) noexcept
{
    try {
        auto accessor = propertyAccessorOfKind(item);
        if (!accessor) return;
        accessor->SetProperty(ol::kUseTnefProperty, platform::Variant::fromBool(false));
        auto properties = item.UserProperties();
        while (properties->Count() > 0)
            properties->Remove(1);
    } catch (const std::exception&) {
    }
}

} // namespace

SendSequence::SendSequence(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events,
                           OutlookMarking& marking, AttachmentChecks& checks,
                           ProtectAttachmentsForSend protectAttachments)
    : host_(host), marking_(marking), checks_(checks), protectAttachments_(std::move(protectAttachments))
{
    framework::bindEvent(events.OnItemSend, *this, &SendSequence::adxOutlookAppEvents1ItemSend);
}

void SendSequence::adxOutlookAppEvents1ItemSend(framework::TComponent*, const std::shared_ptr<ol::Item>& Item,
                                                bool& Cancel)
{
    // The handler only ever sets Cancel to true: a send it lets pass keeps a cancel another handler set before it.
    const bool cancelledBefore = Cancel;
    if (!composeWindowOf(host_.FOutlook, Item)) {
        // Unchecked, as the mail host sends an item from any other window; but the protection the item's Seal Box
        // mode asks for is no check, and it still runs or stops the send: the send stays cancelled until the
        // protection succeeded, also when it raises.
        if (cancelledBefore) return;
        Cancel = true;
        if (protectAttachments_(Item, false)) Cancel = false;
        return;
    }

    Cancel = true;
    if (!marking_.verifyXHeaderWithMarking()) return;
    if (!checks_.verifyEmailAttachments()) return;
    if (!checks_.verifyEmailClassToAttachClass()) return;
    // An item that another handler keeps from leaving stays in its window as it is: neither protected nor stripped of
    // its working state.
    if (cancelledBefore) return;

    if (!protectAttachments_(Item, true)) return;

    AddInGlobals& g = globals();
    const OutlookItemPtr item = getOutlookItem(Item);
    if (item) {
        SetEmailProp(item, g.xMarkingName, getEmailUserProp(item, kCurrentMarkProp));
        SetEmailProp(item, kVersionHeader, kVersionHeaderValue);
        if (g.config.setSensitivityLevel) {
            const TRelForm& form = initialised(g.RelForm);
            item->setSensitivity(
                sensitivityOfLevel(form, getClassLevel(form, getEmailUserProp(item, kCurrentMarkProp))));
        }
        stripWorkingState(*item);
    }
    // Nobody had cancelled the send before this handler: it goes.
    Cancel = false;
}

} // namespace mkw::addin
