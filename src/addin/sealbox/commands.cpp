/*
 * Carries out the Seal Box ribbon commands for the active mail. Each command keeps the mail's mode
 * and state in its user properties, then redraws the buttons from them through
 * updateEncryptionButtons. Protection runs through protectInMode and protectAttachments, which
 * find the key material for the mode and hand it to protectEach. Releasing the split button or
 * pressing Decrypt restores through decryptEmailAttachments. PINs are held per mail in pins_ and
 * are held only after they open the mail's existing PIN envelope. Activating an inspector hooks
 * the mail's attachment-add event and starts a timer whose one tick redraws the buttons.
 */
#include "addin/sealbox/commands.hpp"

#include "addin/core/add_in_globals.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/ribbon/ribbon_layout.hpp"
#include "addin/sealbox/sealbox_error.hpp"
#include "addin/sealbox/sealbox_names.hpp"
#include "crypto/sealbox_open.hpp"
#include "crypto/secret_bytes.hpp"
#include "framework/event_binding.hpp"
#include "platform/system.hpp"

#include "json/unicode.hpp"
#include <optional>

namespace mkw::addin {

using framework::TadxRibbonCustomControl;
using platform::DialogButton;
using platform::RibbonControlRef;

namespace {

// Mode names as stored in the SealboxModeProp property; protectAttachments maps them to the method
// names kGenericMethod, kPinMethod and kCertificateMethod.
constexpr const char* kModeGeneric = "Generic";
constexpr const char* kModePin = "Pin";
constexpr const char* kModeCertificate = "Certificate";
// Any non-empty SealboxProp value draws the split button pressed; this is the value written once a
// protection ran.
constexpr const char* kStateEnabled = "enabled";
// askForPin compares this with json::utf16_length of the PIN, so it counts UTF-16 code units, not
// the bytes of the std::string.
constexpr std::size_t kShortPin = 8;

constexpr const char* kNoModeMessage =
    "INFORMATION - No Encryption Mode Selected\rSelect the Encryption Mode by using the Sealbox Menu\rOpen the Sealbox "
    "Menu by pressing the lower part of the Sealbox button\r(afterwards please press the Sealbox button again at the "
    "higher part to encrypt all attachments)";
constexpr const char* kShortPinMessage = "WARNING - Session Key is smaller than 8 characters\rUse the key anyhow?\r"
                                         "(press YES to use short key, enter NO to reenter a longer key)";
constexpr const char* kPinOpensNotMessage =
    "WARNING - This Session Key does not open the attachments of this email that are encrypted already\r(enter the "
    "Session Key they were encrypted with, so that the email holds one Session Key only)";
constexpr const char* kNoKeyPairMessage =
    "ERROR - You have not generated a Private/Public Key-Pair, therefore no encryption possible\r(generate a "
    "Public/Private Key-Pair - use the \"Sealbox Menu\" -> \"Generate my Key-Pair\")";

// Builds a menu item's ribbon id from the split button's id; menuItem("Pin") gives
// ribbon::kSealBox followed by ".Menu.Pin".
std::string menuItem(std::string_view item)
{
    return std::string(ribbon::kSealBox) + ".Menu." + std::string(item);
}

// How many attachments of the mail carry ".mwx".
int protectedAttachmentCount(const OutlookItemPtr& mail)
{
    // Outlook numbers attachments from 1 to Count, so the loop runs 1..Count inclusive; only the
    // ".mwx" name is tested, not the content.
    auto attachments = mail->Attachments();
    int count = 0;
    for (int i = 1; i <= attachments->Count(); ++i)
        if (hasSealboxExtension(attachments->Item(i)->FileName())) ++count;
    return count;
}

// Also true for a mail with no attachments, since 0 equals 0.
bool everyAttachmentProtected(const OutlookItemPtr& mail)
{
    return protectedAttachmentCount(mail) == mail->Attachments()->Count();
}

} // namespace

// The handler names given to bindClick are looked up in the ribbon's handlers, so each must match
// its ribbon control's click handler exactly.
SealboxCommands::SealboxCommands(framework::TadxCOMAddInModule& host, framework::TadxOutlookAppEvents& events,
                                 framework::TTimer& inspectorActivateTimer, framework::TImageList& images,
                                 RibbonHandlers& ribbon, CertificateCommands& certificates,
                                 AttachmentMarkingReader readMarking)
    : host_(host), inspectorActivateTimer_(inspectorActivateTimer), images_(images), certificates_(certificates),
      readMarking_(std::move(readMarking))
{
    using C = SealboxCommands;
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls1Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls1Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls2Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls2Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls3Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls3Click);
    bindClick(ribbon, "rtMarkwardenOutlookControls0Controls4Controls0Controls5Click", *this,
              &C::rtMarkwardenOutlookControls0Controls4Controls0Controls5Click);
    framework::bindEvent(events.OnInspectorActivate, *this, &C::adxOutlookAppEvents1InspectorActivate);
    framework::bindEvent(inspectorActivateTimer.OnTimer, *this, &C::TimerInspectorActivateTimer);
}

OutlookItemPtr SealboxCommands::activeMail() const
{
    return getActiveInspectorItem(host_.FOutlook);
}

// Throws std::out_of_range when the id is not among the module's ribbon controls; callers do not
// check for a missing control.
TadxRibbonCustomControl& SealboxCommands::control(std::string_view id) const
{
    auto* found = host_.findRibbonControl(std::string(id));
    if (found == nullptr) throw std::out_of_range("no ribbon control " + std::string(id));
    return *found;
}

void SealboxCommands::updateEncryptionButtons(const std::string& mode, const std::string& state)
{
    // All four controls are looked up before anything is drawn, so a missing one throws before any
    // control has changed.
    TadxRibbonCustomControl& generic = control(menuItem("Generic"));
    TadxRibbonCustomControl& pin = control(menuItem("Pin"));
    TadxRibbonCustomControl& certificate = control(menuItem("Certificate"));
    TadxRibbonCustomControl& split = control(ribbon::kSealBox);
    // Every item is first released and enabled. An empty or unknown mode therefore leaves all
    // three enabled and unpressed, while a known mode presses its own item and disables the other
    // two.
    for (TadxRibbonCustomControl* item : {&generic, &pin, &certificate}) {
        item->Pressed = false;
        item->Enabled = true;
    }
    pin.Caption = "PIN";
    if (mode == kModeGeneric) {
        generic.Pressed = true;
        pin.Enabled = certificate.Enabled = false;
    } else if (mode == kModePin) {
        generic.Enabled = certificate.Enabled = false;
        pin.Pressed = true;
        // The PIN itself is never shown: one star per character, and only while it is held for this mail.
        if (auto mail = activeMail())
            if (auto length = pins_.heldLength(mail)) pin.Caption = "PIN: " + std::string(*length, '*');
    } else if (mode == kModeCertificate) {
        generic.Enabled = pin.Enabled = false;
        certificate.Pressed = true;
    }
    // The glyph is cleared first and set only when the image list has that index, so a short list
    // gives an empty glyph instead of an out-of-range read.
    const auto glyph = [&](std::size_t index) {
        split.Glyph.clear();
        if (index < images_.Images.size()) split.Glyph = images_.Images[index];
    };
    // While protected, all three mode items are disabled, so the mode cannot change until the
    // split button restores.
    if (!state.empty()) {
        split.Pressed = true;
        glyph(1);
        split.ScreenTip = "Decrypt Attachments";
        split.SuperTip = "press to decrypt attachments";
        generic.Enabled = pin.Enabled = certificate.Enabled = false;
    } else {
        split.Pressed = false;
        glyph(0);
        split.ScreenTip = "Encrypt Attachments";
        split.SuperTip = "In the menu select the encryption method. Press the Sealbox buttom to encrypt attachments.";
    }
}

bool SealboxCommands::askForPin(std::string& key)
{
    for (;;) {
        std::optional<std::string> answer = platform::system().ui().inputBox(
            {"Markwarden - Session Key needs to be provided to recipient", "Enter Session Key", std::string(), true});
        // The earlier round's key is wiped before the new answer replaces it, and the answer's
        // copy is wiped after, so a rejected PIN does not linger in memory.
        WipeText(key);
        if (answer) {
            key.assign(*answer);
            WipeText(*answer);
        }
        // A cancelled input box leaves key empty, and an empty key fails this test. Yes then
        // breaks out with an empty key, and the final line returns false for it.
        if (json::utf16_length(key) >= kShortPin) break;
        const DialogButton button =
            warningQuestion(kShortPinMessage, {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
        // No falls through to another round of the input box; only Yes or an 8-unit key leaves the
        // loop with a PIN.
        if (button == DialogButton::Yes) break;
        if (button == DialogButton::Cancel) {
            WipeText(key);
            return false;
        }
    }
    return !key.empty();
}

bool SealboxCommands::acceptPin(const OutlookItemPtr& mail, std::string& pin)
{
    // A mail whose PIN is no longer held (it was reopened) may hold envelopes under it already.
    const std::optional<SealboxHeader> envelope = pinEnvelopeHeader(mail);
    // The envelope header is read once, before the loop. Without a PIN envelope in the mail, every
    // PIN askForPin returns is accepted.
    while (askForPin(pin)) {
        const SealboxResult check = envelope ? SealboxCheckPin(*envelope, pin) : SealboxResult::Ok;
        // IoError is turned into an exception; every other result that is not Ok counts as a wrong
        // PIN and asks again.
        if (check == SealboxResult::IoError)
            throw SealboxError("the Session Key cannot be checked: there is not enough memory");
        if (check == SealboxResult::Ok) {
            // pin keeps its value for the caller, and a separate copy is handed to pins_.
            std::string held(pin);
            pins_.hold(mail, held);
            return true;
        }
        warningBox(kPinOpensNotMessage);
    }
    return false;
}

bool SealboxCommands::pinForProtection(const OutlookItemPtr& mail, std::string& pin)
{
    // A PIN already held for the mail is used without asking; acceptPin runs only when none is
    // held.
    return pins_.copyHeld(mail, pin) || acceptPin(mail, pin);
}

std::optional<std::vector<AttachmentRefusal>> SealboxCommands::protectAttachments(const OutlookItemPtr& mail,
                                                                                  const std::string& mode)
{
    if (mode == kModeGeneric) return protectEach(mail, {kGenericMethod, {}, {}});
    if (mode == kModePin) {
        SealboxProtection protection{kPinMethod, {}, {}};
        // WipeTextOnExit clears the PIN on every exit from this block, including a cancel and an
        // exception from protectEach.
        WipeTextOnExit wipePin(protection.pin);
        if (!pinForProtection(mail, protection.pin)) return std::nullopt;
        return protectEach(mail, protection);
    }
    if (mode == kModeCertificate) {
        const std::optional<SealboxProtection> protection = certificateProtection(mail);
        if (!protection) return std::nullopt;
        return protectEach(mail, *protection);
    }
    // An unknown mode gives nullopt, the same result as a cancel, so callers treat it as
    // "protection did not run".
    return std::nullopt;
}

void SealboxCommands::protectInMode(const OutlookItemPtr& mail, const std::string& mode)
{
    // "enabled", the button pressed, says that the protection ran, also when it left some attachments as they are
    // (the user is told which): pressing the button again restores what it protected. After a cancel the button is
    // released; after a failure part-way it is pressed when the protection got as far as one attachment.
    const auto drawState = [&](bool enabled) {
        setEmailUserProp(mail, kSealboxProp, enabled ? kStateEnabled : "");
        updateEncryptionButtons(mode, enabled ? kStateEnabled : "");
    };
    // The ".mwx" count before the run lets a failure decide the drawn state. For example, 1
    // protected before and 3 after a throw draws "enabled"; 1 after draws released.
    const int protectedBefore = protectedAttachmentCount(mail);
    std::optional<std::vector<AttachmentRefusal>> refusals;
    try {
        refusals = protectAttachments(mail, mode);
    } catch (...) {
        // Drawing is attempted inside its own try, so a failure while redrawing cannot replace the
        // exception being rethrown.
        try {
            drawState(protectedAttachmentCount(mail) > protectedBefore);
        } catch (...) {
            // The failure that ended the protection is the one to report.
        }
        throw;
    }
    // Any completed run draws "enabled", even with refusals; only nullopt (cancel or no key)
    // releases the button.
    drawState(refusals.has_value());
    if (refusals && !refusals->empty()) errorAbortBox(notEncryptedMessage(*refusals));
}

bool SealboxCommands::protectAttachmentsForSend(const OutlookItemPtr& item, bool checked)
{
    // No item means there is nothing to check, and the send goes on.
    if (!item) return true;
    const std::string mode = getEmailUserProp(item, kSealboxModeProp);
    if (mode == kModePin || mode == kModeCertificate) {
        std::vector<AttachmentRefusal> refusals;
        try {
            // On a cancel, value_or keeps refusals empty. The envelope check below still finds the
            // unprotected attachments and stops the send.
            if (!everyAttachmentProtected(item)) refusals = protectAttachments(item, mode).value_or(refusals);
        } catch (const std::bad_alloc&) {
            errorAbortBox(protectionFailedMessage(mode, "there is not enough memory"));
            return false;
        } catch (const std::exception& e) {
            // Whatever failed (a certificate that cannot be read, a working folder that cannot be made, a full
            // disk), nothing leaves in plain, and the user is told why.
            errorAbortBox(protectionFailedMessage(mode, e.what()));
            return false;
        }
        const std::vector<std::string> clear = attachmentsNotEnvelopes(item);
        if (!clear.empty()) {
            errorAbortBox(notSentMessage(mode, clear, refusals));
            return false;
        }
    } else if (checked && globals().config.automaticallyEncryptAllAttachments) {
        // The result of encryptEmailAttachments is ignored; a Generic protection never stops the
        // send.
        encryptEmailAttachments(item, kGenericMethod);
    }
    return true;
}

// The split button "Seal Box".
void SealboxCommands::rtMarkwardenOutlookControls0Controls4Click(TadxRibbonCustomControl*, const RibbonControlRef&,
                                                                 bool)
{
    const OutlookItemPtr mail = activeMail();
    if (!mail) return;
    const std::string mode = getEmailUserProp(mail, kSealboxModeProp);
    TadxRibbonCustomControl& split = control(ribbon::kSealBox);
    // The ribbon hands over the button already toggled, so a not-pressed button here means the
    // user released it: the mail's state and PIN are cleared, then its attachments are restored.
    if (!split.Pressed) {
        setEmailUserProp(mail, kSealboxProp, "");
        setEmailUserProp(mail, kSealboxModeProp, "");
        pins_.forget(mail);
        updateEncryptionButtons("", "");
        decryptEmailAttachments(mail);
        return;
    }
    if (mode.empty()) {
        // With no mode chosen, the press is undone and glyph 0 is shown, or an empty glyph when
        // there are no images, before the user is told to pick a mode.
        split.Pressed = false;
        split.Glyph = images_.Images.empty() ? std::string() : images_.Images[0];
        informationBox(kNoModeMessage);
        return;
    }
    protectInMode(mail, mode);
}

// Generic.
void SealboxCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls1Click(TadxRibbonCustomControl*,
                                                                                   const RibbonControlRef&, bool)
{
    const OutlookItemPtr mail = activeMail();
    TadxRibbonCustomControl& generic = control(menuItem("Generic"));
    // With no mail open, only the item's pressed state is flipped, and no property is written.
    if (!mail) {
        generic.Pressed = !generic.Pressed;
        return;
    }
    // Any mode already set, not only Generic, is cleared by this click; only a mail with no mode
    // gets Generic.
    if (!getEmailUserProp(mail, kSealboxModeProp).empty()) {
        setEmailUserProp(mail, kSealboxModeProp, "");
        updateEncryptionButtons("", "");
    } else {
        setEmailUserProp(mail, kSealboxModeProp, kModeGeneric);
        updateEncryptionButtons(kModeGeneric, "");
    }
}

// PIN.
void SealboxCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls2Click(TadxRibbonCustomControl*,
                                                                                   const RibbonControlRef&, bool)
{
    const OutlookItemPtr mail = activeMail();
    if (!mail) return;
    if (control(menuItem("Pin")).Pressed) {
        std::string key;
        WipeTextOnExit wipeKey(key);
        // A cancelled PIN leaves the mode property as it was, and the redraw below then shows the
        // mail's real mode.
        if (acceptPin(mail, key)) {
            setEmailUserProp(mail, kSealboxModeProp, kModePin);
            // The property keeps its name but never the PIN: a user property travels with the saved mail.
            setEmailUserProp(mail, kSealboxPinProp, "");
        }
    } else {
        pins_.forget(mail);
        setEmailUserProp(mail, kSealboxPinProp, "");
        setEmailUserProp(mail, kSealboxModeProp, "");
    }
    // The buttons are redrawn from the stored property, not from the click, so a cancel or refusal
    // appears as the mail's actual state.
    updateEncryptionButtons(getEmailUserProp(mail, kSealboxModeProp), "");
}

// Certificate.
void SealboxCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls3Click(TadxRibbonCustomControl*,
                                                                                   const RibbonControlRef&, bool)
{
    const OutlookItemPtr mail = activeMail();
    if (!mail) return;
    // The mode is cleared first, so releasing the item, or lacking a key pair, leaves the mail
    // with no mode.
    setEmailUserProp(mail, kSealboxModeProp, "");
    TadxRibbonCustomControl& certificate = control(menuItem("Certificate"));
    if (certificate.Pressed) {
        if (certificates_.ECCCertCheckOwnCert()) {
            setEmailUserProp(mail, kSealboxModeProp, kModeCertificate);
        } else {
            showPlainMessage(kNoKeyPairMessage);
            setEmailUserProp(mail, kSealboxModeProp, "");
            certificate.Pressed = false;
        }
    }
    updateEncryptionButtons(getEmailUserProp(mail, kSealboxModeProp), "");
}

// Decrypt, on the compose and the read-mail tab.
void SealboxCommands::rtMarkwardenOutlookControls0Controls4Controls0Controls5Click(TadxRibbonCustomControl*,
                                                                                   const RibbonControlRef&, bool)
{
    const OutlookItemPtr mail = activeMail();
    // Unlike the other menu handlers, which return silently without a mail, Decrypt raises an
    // error.
    if (!mail) throw SealboxError("no mail is open, there are no attachments to decrypt");
    setEmailUserProp(mail, kSealboxProp, "");
    setEmailUserProp(mail, kSealboxModeProp, "");
    pins_.forget(mail);
    updateEncryptionButtons("", "");
    decryptEmailAttachments(mail);
}

void SealboxCommands::adxOutlookAppEvents1InspectorActivate(framework::TComponent*,
                                                            const std::shared_ptr<platform::outlook::Inspector>&)
{
    const OutlookItemPtr mail = activeMail();
    if (!mail || mail->Class() != platform::outlook::olMail) return;
    // One global wrapper serves every inspector; each activation reconnects it to the newly active
    // mail and replaces its handler.
    framework::TOutlookMailItemEvents& wrapper = initialised(globals().inspectorMailItem);
    wrapper.ConnectTo(mail);
    wrapper.OnAttachmentAdd = [this](framework::TOutlookMailItemEvents* Sender,
                                     const std::shared_ptr<platform::outlook::Attachment>& Attachment) {
        // The handler runs inside host_.guarded, so it is not called directly from the mail item's
        // event.
        host_.guarded([&] { mailItemAttachmentAdd(Sender, Attachment); });
    };
    // The buttons are not drawn here; they are drawn when the timer fires.
    inspectorActivateTimer_.setEnabled(true);
}

void SealboxCommands::TimerInspectorActivateTimer(framework::TComponent*)
{
    // The timer is stopped first, so each activation redraws only once.
    inspectorActivateTimer_.setEnabled(false);
    if (const OutlookItemPtr mail = activeMail())
        updateEncryptionButtons(getEmailUserProp(mail, kSealboxModeProp), getEmailUserProp(mail, kSealboxProp));
}

void SealboxCommands::mailItemAttachmentAdd(framework::TOutlookMailItemEvents*,
                                            const std::shared_ptr<platform::outlook::Attachment>& Attachment)
{
    // Protected copies are attached with ".mwx" added, so their own add events return here and do
    // not start another protection.
    if (hasSealboxExtension(Attachment->FileName())) return;
    // A plain attachment added while the split button is pressed reruns the split-button click,
    // which then protects in the mail's mode.
    if (control(ribbon::kSealBox).Pressed) rtMarkwardenOutlookControls0Controls4Click(nullptr, {}, true);
}

} // namespace mkw::addin
