#pragma once

#include "platform/dispatch.hpp"
#include "platform/office/application.hpp"
#include "platform/office/word.hpp"

#include <memory>
#include <string>

// The members of the mail host's object model that the add-in uses. Object references are shared pointers; null
// stands for "no object". A member that the host refuses raises platform::ComError.
namespace mkw::platform::outlook {

// Item classes (the Class member).
inline constexpr int olAppointment = 26;
inline constexpr int olMail = 43;
inline constexpr int olPost = 45;
inline constexpr int olMeetingRequest = 53;
inline constexpr int olMeetingCancellation = 54;
inline constexpr int olMeetingResponseNegative = 55;
inline constexpr int olMeetingResponsePositive = 56;
inline constexpr int olMeetingResponseTentative = 57;
inline constexpr int olMeetingForwardNotification = 181;

class PropertyAccessor;

// The MAPI property that holds an attachment's file name (PR_ATTACH_LONG_FILENAME), which its FileName gives.
// Written through the attachment's property accessor, it renames the attachment: so an attachment added from a file
// of another name can carry the name its content is known by.
inline constexpr const char* PR_ATTACH_LONG_FILENAME_PROPTAG = "mapi/proptag/0x3707001F";

// Attachments of an item (certificate and attachment-protection commands).
class Attachment {
public:
    virtual ~Attachment() = default;
    virtual std::string FileName() const = 0;
    virtual std::string DisplayName() const = 0;
    // Writes the attachment's content to the file, replacing it.
    virtual void SaveAsFile(const std::string& path) = 0;
    // Removes the attachment from its item.
    virtual void Delete() = 0;
    virtual std::shared_ptr<outlook::PropertyAccessor> PropertyAccessor() = 0;
};

// Indexed from 1, as the host does.
class Attachments {
public:
    virtual ~Attachments() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Attachment> Item(int index) = 0;
    // Attaches a copy of the file Source. Type 0 attaches it by value; Position 1 puts it first and a position past
    // the last attachment puts it last; the attachment shows DisplayName.
    virtual std::shared_ptr<Attachment> Add(const std::string& Source, int Type, int Position,
                                            const std::string& DisplayName) = 0;
};

// The Class values of meeting items.
inline bool isMeetingClass(int itemClass)
{
    switch (itemClass) {
    case olMeetingRequest:
    case olMeetingCancellation:
    case olMeetingResponseNegative:
    case olMeetingResponsePositive:
    case olMeetingResponseTentative:
    case olMeetingForwardNotification:
        return true;
    default:
        return false;
    }
}

// User property types (the Type argument of UserProperties.Add).
inline constexpr int olText = 1;

// Sensitivity values.
inline constexpr int olNormal = 0;
inline constexpr int olPersonal = 1;
inline constexpr int olPrivate = 2;
inline constexpr int olConfidential = 3;

// Property accessor names: the schema prefix of MAPI property names, and the property set whose string-named
// properties are the Internet headers of a mail ("<prefix>mapi/string/<set>/<header name>").
inline constexpr const char* kMapiSchemaPrefix = "http://schemas.microsoft.com/";
inline constexpr const char* PS_INTERNET_HEADERS = "{00020386-0000-0000-C000-000000000046}";
// The item's TNEF switch (PidLidUseTnef) by its schema name: while it is on, the host wraps the item's properties,
// user properties included, into the mail.
inline constexpr const char* kUseTnefProperty =
    "http://schemas.microsoft.com/mapi/id/{00062008-0000-0000-C000-000000000046}/8582000B";

// A custom, named property of an item. Its hidden dispatch members are reached through Invoke.
class UserProperty : public Dispatch {
public:
    virtual std::string Name() const = 0;
    virtual Variant Value() const = 0;
    virtual void setValue(const Variant& value) = 0;
};

// The user properties of one item, indexed from 1.
class UserProperties {
public:
    virtual ~UserProperties() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<UserProperty> Item(int index) = 0;
    // Adds the property, or gives the one of that name that the item already has.
    virtual std::shared_ptr<UserProperty> Add(const std::string& name, int type, bool addToFolderFields,
                                              int displayFormat) = 0;
    // The property of that name (ignoring letter case), or null. custom: look among the item's own properties.
    virtual std::shared_ptr<UserProperty> Find(const std::string& name, bool custom) = 0;
    virtual void Remove(int index) = 0;
};

// Reads and writes MAPI properties of an item by their schema names. Reading a property the item does not carry
// raises ComError.
class PropertyAccessor {
public:
    virtual ~PropertyAccessor() = default;
    virtual Variant GetProperty(const std::string& schemaName) = 0;
    virtual void SetProperty(const std::string& schemaName, const Variant& value) = 0;
};

// The MAPI property that holds a recipient's SMTP address (PR_SMTP_ADDRESS), read through its property accessor.
inline constexpr const char* PR_SMTP_ADDRESS_PROPTAG = "mapi/proptag/0x39FE001E";

// One recipient of an item (To, Cc or Bcc).
class Recipient {
public:
    virtual ~Recipient() = default;
    virtual bool Resolved() const = 0;
    // Looks the recipient up in the address books; true when it is resolved afterwards.
    virtual bool Resolve() = 0;
    virtual std::shared_ptr<outlook::PropertyAccessor> PropertyAccessor() = 0;
};

// Indexed from 1, as the host does.
class Recipients {
public:
    virtual ~Recipients() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Recipient> Item(int index) = 0;
};

// The members that sit at a different place in each item kind's interface; an item answers to the interface of
// its own kind only.
class MailItem {
public:
    virtual ~MailItem() = default;
    virtual std::shared_ptr<outlook::PropertyAccessor> PropertyAccessor() = 0;
    virtual std::shared_ptr<outlook::Recipients> Recipients() = 0;
};

class AppointmentItem {
public:
    virtual ~AppointmentItem() = default;
    virtual std::shared_ptr<outlook::PropertyAccessor> PropertyAccessor() = 0;
    virtual std::shared_ptr<outlook::Recipients> Recipients() = 0;
};

class MeetingItem {
public:
    virtual ~MeetingItem() = default;
    virtual std::shared_ptr<outlook::PropertyAccessor> PropertyAccessor() = 0;
    virtual std::shared_ptr<outlook::Recipients> Recipients() = 0;
};

// The events of one item. Every member does nothing unless overridden.
class ItemEvents {
public:
    virtual ~ItemEvents() = default;
    // An attachment was added to the item, by the user or by a program.
    virtual void AttachmentAdd(const std::shared_ptr<Attachment>&) {}
    // The item's window closed: the host no longer edits the item.
    virtual void Close() {}
};

// The members every item has. A member of an item that the host no longer serves (a closed item) raises ComError.
class Item {
public:
    virtual ~Item() = default;
    virtual int Class() const = 0;
    virtual std::string Subject() const = 0;
    virtual void setSubject(const std::string& subject) = 0;
    virtual std::string Body() const = 0;
    virtual void setBody(const std::string& body) = 0;
    virtual std::string EntryID() const = 0; // empty until the item was saved
    virtual std::shared_ptr<outlook::Attachments> Attachments() = 0;
    virtual int Sensitivity() const = 0;
    virtual void setSensitivity(int sensitivity) = 0;
    virtual std::shared_ptr<outlook::UserProperties> UserProperties() = 0;
    virtual void Save() = 0;

    // The item's interface of each kind (a query for it): null when the item is not of that kind.
    virtual std::shared_ptr<outlook::MailItem> QueryMailItem() = 0;
    virtual std::shared_ptr<outlook::AppointmentItem> QueryAppointmentItem() = 0;
    virtual std::shared_ptr<outlook::MeetingItem> QueryMeetingItem() = 0;

    // Connects or disconnects a sink of the item's own events; the sink must stay alive while connected.
    virtual void adviseItemEvents(ItemEvents* sink) = 0;
    virtual void unadviseItemEvents(ItemEvents* sink) = 0;
};

// The attachments the user has selected in a window, indexed from 1.
class AttachmentSelection {
public:
    virtual ~AttachmentSelection() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Attachment> Item(int index) = 0;
};

// A window of the host: an inspector or an explorer, told apart by asking for the kind (a query of the window).
class Window {
public:
    virtual ~Window() = default;
};

class Inspector : public Window {
public:
    virtual std::shared_ptr<Item> CurrentItem() = 0;
    // The editor of the item's body, a word processor document; null when the item is not edited in one.
    virtual std::shared_ptr<word::Document> WordEditor() = 0;
    virtual std::shared_ptr<outlook::AttachmentSelection> AttachmentSelection() = 0;
};

// Collections are indexed from 1, as the host does.
class Inspectors {
public:
    virtual ~Inspectors() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<Inspector> Item(int index) = 0;
};

class Selection {
public:
    virtual ~Selection() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<outlook::Item> Item(int index) = 0;
};

class Explorer : public Window {
public:
    virtual std::shared_ptr<outlook::Selection> Selection() = 0;
    virtual std::shared_ptr<outlook::AttachmentSelection> AttachmentSelection() = 0;
};

// The pages of the host's options dialog.
class PropertyPages {
public:
    virtual ~PropertyPages() = default;
    // Adds a page named by the ProgID of its control; raises ComError when the host cannot add it.
    virtual void Add(const std::string& page, const std::string& title) = 0;
};

// The host's application events. Every member does nothing unless overridden; a handler that sets cancel stops the
// host's action.
class ApplicationEvents {
public:
    virtual ~ApplicationEvents() = default;
    virtual void ItemSend(const std::shared_ptr<outlook::Item>&, bool& /*cancel*/) {}
    virtual void NewInspector(const std::shared_ptr<Inspector>&) {}
    virtual void InspectorActivate(const std::shared_ptr<Inspector>&) {}
    virtual void ExplorerSelectionChange() {}
    virtual void ExplorerAttachmentSelectionChange() {}
    virtual void InspectorAttachmentSelectionChange() {}
    virtual void OptionsPagesAdd(PropertyPages&) {}
};

class Application : public OfficeApplication {
public:
    HostType hostType() const override { return HostType::Outlook; }
    Application* asOutlook() override { return this; }

    virtual std::shared_ptr<Inspector> ActiveInspector() = 0;
    virtual std::shared_ptr<Explorer> ActiveExplorer() = 0;
    // The window in front, an inspector or an explorer; null when the host shows none.
    virtual std::shared_ptr<Window> ActiveWindow() = 0;
    virtual std::shared_ptr<outlook::Inspectors> Inspectors() = 0;

    // Connects or disconnects an event sink; the sink must stay alive while connected.
    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::outlook
