#pragma once

#include "platform/office/outlook.hpp"
#include "sim/event_sinks.hpp"
#include "sim/mail_account.hpp"
#include "sim/mail_address.hpp"
#include "sim/outlook_attachments.hpp"
#include "sim/outlook_item_properties.hpp"
#include "sim/word_document.hpp"

#include <string>
#include <utility>
#include <vector>

namespace mkw::sim::mail {
class OutboxClaim;
}

namespace mkw::sim::outlook {

namespace ol = platform::outlook;

// A mail, appointment, meeting or other item, by its Class value. It answers to the kind interface of its Class
// only. Once closed, every member raises, as the host does for an item it no longer serves.
class Item : public ol::Item, public std::enable_shared_from_this<Item> {
public:
    explicit Item(int itemClass = ol::olMail) : class_(itemClass) {}
    int Class() const override;
    std::string Subject() const override;
    void setSubject(const std::string& subject) override;
    std::string Body() const override;
    void setBody(const std::string& body) override;
    std::string EntryID() const override;
    void setEntryID(std::string id) { entryId_ = std::move(id); }
    int Sensitivity() const override;
    void setSensitivity(int sensitivity) override;
    std::shared_ptr<ol::UserProperties> UserProperties() override;
    void Save() override; // gives the item an EntryID when it has none
    std::shared_ptr<ol::MailItem> QueryMailItem() override;
    std::shared_ptr<ol::AppointmentItem> QueryAppointmentItem() override;
    std::shared_ptr<ol::MeetingItem> QueryMeetingItem() override;
    void adviseItemEvents(ol::ItemEvents* sink) override { attachments->sinks.advise(sink); }
    void unadviseItemEvents(ol::ItemEvents* sink) override { attachments->sinks.unadvise(sink); }

    // Set once the host took the item for sending; it cannot be sent again.
    bool sent = false;
    bool closed = false;
    // What a send handler may change on the item (all but its body): the host keeps it while the send runs, to put
    // the item back as it was when it cannot store the message.
    struct SendState {
        std::string subject;
        int sensitivity;
        UserPropertyStore userProperties;
        MapiPropertyStore mapiProperties;
        std::vector<std::shared_ptr<Attachment>> attachments;
    };
    SendState sendState() const;
    void restore(const SendState& state);
    // The editor of the body while a window edits the item; the body is the editor's text then, each paragraph
    // ended by CR LF except the last.
    std::shared_ptr<word::Document> editor;
    UserPropertyStore userProperties;
    MapiPropertyStore mapiProperties;
    // The item as the host prints it: subject, body, then each user property whose print flag is set.
    std::string printedText() const;
    // Raises unless the item is open.
    void open() const;
    // Raises once the item was sent, as the host does for an item that has left its window.
    void requireUnsent() const;

    std::shared_ptr<ol::Attachments> Attachments() override { return attachments; }
    std::shared_ptr<AttachmentList> attachments = std::make_shared<AttachmentList>();
    int saves = 0; // how often Save ran
    // The recipients, as the mail goes out with them.
    std::vector<mail::MailAddress> to;
    std::vector<mail::MailAddress> cc;
    // The recipients the address books cannot resolve, by address: their SMTP address cannot be read.
    std::vector<std::string> unresolvable;
    // The Outbox message of the item while its window holds it for the user to correct (a server refused one of its
    // recipients): no Send/Receive delivers it meanwhile, and it goes once the item's new message is stored.
    std::shared_ptr<mail::OutboxClaim> outboxCopy;

private:
    int class_;
    std::string subject_;
    std::string body_;
    std::string entryId_;
    int sensitivity_ = ol::olNormal;
};

class Inspector : public ol::Inspector {
public:
    explicit Inspector(std::shared_ptr<ol::Item> item, std::shared_ptr<platform::word::Document> editor = nullptr)
        : item_(std::move(item)), editor_(std::move(editor))
    {
    }
    std::shared_ptr<ol::Item> CurrentItem() override { return item_; }
    std::shared_ptr<platform::word::Document> WordEditor() override;

    // The editor cannot be reached (a window whose editor is no word processor document).
    bool editorFails = false;
    std::shared_ptr<ol::AttachmentSelection> AttachmentSelection() override { return attachmentSelection; }
    std::shared_ptr<SelectedAttachments> attachmentSelection = std::make_shared<SelectedAttachments>();

private:
    std::shared_ptr<ol::Item> item_;
    std::shared_ptr<platform::word::Document> editor_;
};

class Explorer : public ol::Explorer {
public:
    std::shared_ptr<ol::Selection> Selection() override;
    std::vector<std::shared_ptr<ol::Item>> selected;
    std::shared_ptr<ol::AttachmentSelection> AttachmentSelection() override { return attachmentSelection; }
    std::shared_ptr<SelectedAttachments> attachmentSelection = std::make_shared<SelectedAttachments>();
    // The received items the explorer lists.
    std::vector<std::shared_ptr<Item>> inbox;
};

// The options dialog's pages as the add-ins add them.
class PropertyPages : public ol::PropertyPages {
public:
    void Add(const std::string& page, const std::string& title) override { pages.emplace_back(page, title); }
    std::vector<std::pair<std::string, std::string>> pages;
};

class Application : public ol::Application {
public:
    Application();
    // A host that ends lets go of the Outbox messages its windows held.
    ~Application() override;

    std::shared_ptr<ol::Inspector> ActiveInspector() override { return active_; }
    std::shared_ptr<ol::Explorer> ActiveExplorer() override { return explorer_; }
    // The active inspector, unless the user brought the explorer to the front since, or no inspector is open.
    std::shared_ptr<ol::Window> ActiveWindow() override;
    std::shared_ptr<ol::Inspectors> Inspectors() override;
    void advise(ol::ApplicationEvents* sink) override { sinks_.advise(sink); }
    void unadvise(ol::ApplicationEvents* sink) override { sinks_.unadvise(sink); }

    // What the user does in the host.
    // Opens a window on the item, its body in a word processor editor (read-only for reading), raises NewInspector
    // and activates it.
    enum class Mode { compose, read };
    std::shared_ptr<Inspector> openInspector(std::shared_ptr<ol::Item> item, Mode mode = Mode::compose);
    // Opens a compose window on a reply to (or a forward of) the item: "RE: " or "FW: " and the subject, and the
    // item's body quoted below a blank line and a short header.
    std::shared_ptr<Inspector> reply(const std::shared_ptr<ol::Item>& item);
    std::shared_ptr<Inspector> forward(const std::shared_ptr<ol::Item>& item);
    void activate(const std::shared_ptr<Inspector>& inspector); // raises InspectorActivate
    // The user brings the explorer to the front; the last active inspector stays the active inspector.
    void activateExplorer() { explorerInFront_ = true; }
    void closeInspector(const std::shared_ptr<Inspector>& inspector);
    void select(std::vector<std::shared_ptr<ol::Item>> items); // raises ExplorerSelectionChange
    // Raises ItemSend; true when the item was sent (no handler cancelled): its windows close, and it cannot be sent
    // again (ComError). With a mail account connected, a sent item leaves through it; when the account does not send
    // the message (mail::MailError, the user was told: it cannot be stored, or the server refused a recipient), the
    // item is put back as it was before ItemSend, its window stays open, and the error is raised to the caller. An
    // item without recipients is refused so (the user is told) before ItemSend is raised.
    bool send(const std::shared_ptr<ol::Item>& item);
    // The host's Send/Receive through the connected mail account (mail::MailAccount::sendOutbox); a message whose
    // recipient the server refused for good opens again in a compose window, holding its Outbox copy. Raises
    // mail::MailError when no account or server is set.
    std::vector<mail::MailAccount::SentMail> sendReceive();
    // The account that sent items leave through; null (the start) keeps them in memory only.
    void connectMailAccount(mail::MailAccount* account) { mailAccount_ = account; }
    // Opens the options dialog: raises OptionsPagesAdd and gives the pages added.
    std::vector<std::pair<std::string, std::string>> openOptions();

    const std::vector<std::shared_ptr<Inspector>>& inspectors() const { return inspectors_; }
    Explorer& explorer() { return *explorer_; }
    std::size_t connectedSinks() const { return sinks_.size(); }

private:
    EventSinks<ol::ApplicationEvents> sinks_;
    std::vector<std::shared_ptr<Inspector>> inspectors_;
    std::shared_ptr<Inspector> active_;
    std::shared_ptr<Explorer> explorer_;
    bool explorerInFront_ = false;
    mail::MailAccount* mailAccount_ = nullptr;
};

} // namespace mkw::sim::outlook
