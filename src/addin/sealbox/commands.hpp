#pragma once
// The Seal Box of the mail compose tab: its split button, its three modes (Generic, PIN, Certificate), Decrypt on the
// compose and read-mail tabs, the button states drawn per mail from its user properties, and the protection of
// attachments added to a mail whose attachments are protected.
//
// Generic mode renames each attachment to a copy with ".mwx" added and the same bytes: it promises no secrecy. PIN
// and Certificate mode replace each attachment by a Seal Box envelope. A mail holds envelopes under one PIN only: the
// PIN is held in memory for its mail (session_pins.hpp), a PIN asked for again is checked against the mail's
// envelopes, and the user property "SealboxPin" stays empty. "Sealbox" is "enabled" once a protection ran, also when
// it left attachments it could not protect (and named them), so that the button restores what it protected.

#include "addin/certs/certificate_commands.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/ribbon/ribbon_binding.hpp"
#include "addin/sealbox/attachment_files.hpp"
#include "addin/sealbox/refusal_messages.hpp"
#include "addin/sealbox/session_pins.hpp"
#include "framework/app_events.hpp"
#include "framework/image_list.hpp"
#include "framework/module.hpp"
#include "framework/outlook_item_events.hpp"
#include "framework/timer.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mkw::addin {

// User properties of the Seal Box state of a mail.
inline constexpr const char* kSealboxProp = "Sealbox";
inline constexpr const char* kSealboxModeProp = "SealboxMode";
inline constexpr const char* kSealboxPinProp = "SealboxPin";

// The marking JSON text of a plain attachment file saved under a working name, as the send's attachment check reads
// the attachment of that name; empty when it carries none. Protection records it in the envelope.
using AttachmentMarkingReader =
    std::function<std::string(const std::filesystem::path& file, const std::string& attachmentName)>;

// The Seal Box commands, a concern of the add-in module.
class SealboxCommands {
public:
    // Replaces every attachment of the mail that does not carry ".mwx" by its protected copy with ".mwx" added, in
    // the method's way ("Table" only: the other methods need their keys, see the overload). Each copy is attached
    // before its original is removed, so an attachment is never missing; a failure raises and leaves every
    // attachment either original or protected. An attachment that cannot be protected (an envelope cannot keep its
    // name, the mail host does not take its copy) stays as it is, the others are protected, and an error box names
    // each one left and why. Nothing happens for an item that is not a mail. The result is always false.
    bool encryptEmailAttachments(const OutlookItemPtr& item, const std::string& method);
    bool encryptEmailAttachments(const OutlookItemPtr& item, SealboxProtection& protection);
    // Replaces every attachment carrying ".mwx" by its restored copy without it; an envelope that does not open with
    // the keys the user gives stays as it was, and the user is told why. The result is always false.
    bool decryptEmailAttachments(const OutlookItemPtr& item);
    // Certificate mode: protects for the recipients whose public certificates are held and the user's own
    // certificate. True when it protected.
    bool sealboxECCEncrypt();
    // The send's step for an item about to leave, checked or not. A mail in PIN or Certificate mode leaves with
    // envelopes only: attachments not yet protected are protected in the mail's mode; when that cannot be done (the
    // user cancels, the protection fails for any reason) or an attachment is still no envelope, the user is told why
    // and the answer is false, so that the send stops. Any other mail that passed the checks gets Generic copies when
    // the configuration asks for automatic protection. The mail's PIN stays held: the send may still fail, and it is
    // wiped when the mail leaves (its window closes).
    bool protectAttachmentsForSend(const OutlookItemPtr& item, bool checked);
    // Draws the split button and the three mode items from a mode and a state.
    void updateEncryptionButtons(const std::string& mode, const std::string& state);
    void mailItemAttachmentAdd(framework::TOutlookMailItemEvents* Sender,
                               const std::shared_ptr<platform::outlook::Attachment>& Attachment);
    void adxOutlookAppEvents1InspectorActivate(framework::TComponent* Sender,
                                               const std::shared_ptr<platform::outlook::Inspector>& Inspector);
    void TimerInspectorActivateTimer(framework::TComponent* Sender);

    // The split button "Seal Box", and in its menu Generic, PIN, Certificate and Decrypt (also on the read tab).
    void rtMarkwardenOutlookControls0Controls4Click(framework::TadxRibbonCustomControl* Sender,
                                                    const platform::RibbonControlRef& Control, bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls1Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls2Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls3Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);
    void rtMarkwardenOutlookControls0Controls4Controls0Controls5Click(framework::TadxRibbonCustomControl* Sender,
                                                                      const platform::RibbonControlRef& Control,
                                                                      bool Pressed);

protected:
    // Binds the Seal Box buttons, the inspector-activation event and its timer; readMarking gives the marking that
    // protection records.
    SealboxCommands(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events,
                    framework::TTimer& inspectorActivateTimer, framework::TImageList& images, RibbonHandlers& ribbon,
                    CertificateCommands& certificates, AttachmentMarkingReader readMarking);

private:
    OutlookItemPtr activeMail() const;
    framework::TadxRibbonCustomControl& control(std::string_view id) const;
    // Asks for a PIN until the user accepts one or cancels; false, with pin empty, when none was accepted. The caller
    // wipes pin.
    bool askForPin(std::string& pin);
    // Asks for a PIN for the mail until the user gives one that opens the mail's PIN envelopes (any PIN when it has
    // none) or cancels; the PIN accepted is held for the mail and copied into pin. The caller wipes pin.
    bool acceptPin(const OutlookItemPtr& mail, std::string& pin);
    // The PIN for protecting the mail: the one held for it, or one accepted anew; false when there is none.
    bool pinForProtection(const OutlookItemPtr& mail, std::string& pin);
    // Protects every attachment of the mail that can be protected; the ones left as they are, and why.
    std::vector<AttachmentRefusal> protectEach(const OutlookItemPtr& item, const SealboxProtection& protection);
    // Protects the mail's attachments in the mode ("Generic", "Pin", "Certificate") as protectEach does; nothing when
    // the user gave no key or cancelled.
    std::optional<std::vector<AttachmentRefusal>> protectAttachments(const OutlookItemPtr& mail,
                                                                     const std::string& mode);
    // Protects in the mode, then draws the state the mail is in, also when the protection raised part-way, and names
    // the attachments left as they are.
    void protectInMode(const OutlookItemPtr& mail, const std::string& mode);
    // Certificate mode's dialogs: the protection for the recipients whose public certificates are held and the
    // user's own certificate; nothing when it cannot be made or the user cancelled.
    std::optional<SealboxProtection> certificateProtection(const OutlookItemPtr& mail);
    // The header of the first attachment that is a PIN envelope; none when there is none.
    std::optional<SealboxHeader> pinEnvelopeHeader(const OutlookItemPtr& mail);
    // The names of the attachments that are no Seal Box envelope, in order.
    std::vector<std::string> attachmentsNotEnvelopes(const OutlookItemPtr& mail);

    framework::TadxCOMAddInModule& host_;
    framework::TTimer& inspectorActivateTimer_;
    framework::TImageList& images_;
    CertificateCommands& certificates_;
    AttachmentMarkingReader readMarking_;
    SessionPins pins_;
};

} // namespace mkw::addin
