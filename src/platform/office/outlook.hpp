#pragma once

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

class Item {
public:
    virtual ~Item() = default;
    virtual int Class() const = 0;
    virtual std::string Subject() const = 0;
    virtual void setSubject(const std::string& subject) = 0;
    virtual std::string Body() const = 0;
    virtual void setBody(const std::string& body) = 0;
    virtual std::string EntryID() const = 0; // empty until the item was saved
};

class Inspector {
public:
    virtual ~Inspector() = default;
    virtual std::shared_ptr<Item> CurrentItem() = 0;

    // Saving and fixed-format export: the editor of the item's body as a word-processor document; null when the
    // item is shown without one.
    virtual std::shared_ptr<word::Document> WordEditor() = 0;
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

class Explorer {
public:
    virtual ~Explorer() = default;
    virtual std::shared_ptr<outlook::Selection> Selection() = 0;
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
    virtual std::shared_ptr<outlook::Inspectors> Inspectors() = 0;

    // Connects or disconnects an event sink; the sink must stay alive while connected.
    virtual void advise(ApplicationEvents* sink) = 0;
    virtual void unadvise(ApplicationEvents* sink) = 0;
};

} // namespace mkw::platform::outlook
