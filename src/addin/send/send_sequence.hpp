#pragma once
// What happens when the mail host is about to send an item: the send is held until the item's marking is intact and
// its attachments pass their checks; then the attachments are protected as the Seal Box asks for it, the
// marking and the add-in's version go out as Internet headers, the sensitivity follows the classification when
// configured, and the item leaves without TNEF and without any of the add-in's working state.

#include "addin/outlook/outlook_marking.hpp"
#include "addin/send/attachment_checks.hpp"
#include "framework/app_events.hpp"

#include <functional>
#include <memory>
#include <string>

namespace mkw::addin {

// The protection of the attachments of an item about to leave: false stops the send (the user was told why). An item
// that passed the checks (checked) also gets the protection the configuration asks for on every mail; an item sent
// unchecked gets what its own Seal Box mode asks for, as protection is no check.
using ProtectAttachmentsForSend =
    std::function<bool(const std::shared_ptr<platform::outlook::Item>& item, bool checked)>;

// The send sequence, a concern of the add-in module.
class SendSequence {
public:
    // Judges and prepares the item being sent when it is the item of the active compose window (an inspector whose
    // body editor is unprotected); any other send goes unchecked, but a mail in PIN or Certificate mode still leaves
    // with envelopes only, or stays. From the first check on, the send stays cancelled until everything passed, also
    // when something raises. Cancel is only ever set to true: a send that passes, or goes unchecked, leaves it as the
    // handler found it, and an item another handler cancelled before is judged but not prepared.
    void adxOutlookAppEvents1ItemSend(framework::TComponent* Sender,
                                      const std::shared_ptr<platform::outlook::Item>& Item, bool& Cancel);

protected:
    // Binds the mail host's item-send event.
    SendSequence(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events, OutlookMarking& marking,
                 AttachmentChecks& checks, ProtectAttachmentsForSend protectAttachments);

private:
    framework::TadxCOMAddInModule& host_;
    OutlookMarking& marking_;
    AttachmentChecks& checks_;
    ProtectAttachmentsForSend protectAttachments_;
};

} // namespace mkw::addin
