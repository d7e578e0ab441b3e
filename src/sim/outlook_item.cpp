/*
 * Implements the simulated item's members and the views it hands out: user properties, MAPI
 * properties, recipients and the kind interfaces. Each view holds a shared pointer to the item and
 * calls open() first, so once the item is closed every member raises E_MOVED_OR_DELETED, even
 * through a view obtained earlier. The body lives in the item until a window attaches an editor.
 * From then on, Body and setBody translate between the editor's paragraph marks and CR LF line
 * ends. sendState and restore take and put back a snapshot of what a send handler may change.
 */
#include "platform/com.hpp"
#include "sim/outlook_app.hpp"
#include "text/line_breaks.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace mkw::sim::outlook {

namespace {

using platform::ComError;

constexpr platform::HResult E_MOVED_OR_DELETED = static_cast<platform::HResult>(0x8004010Au);

// Forwards the UserProperties collection to the item's store. Indexes are 1-based here and 0-based
// in the store.
class UserPropertiesView : public ol::UserProperties {
public:
    explicit UserPropertiesView(std::shared_ptr<outlook::Item> item) : item_(std::move(item)) {}
    int Count() const override
    {
        item_->open();
        return static_cast<int>(item_->userProperties.all().size());
    }
    std::shared_ptr<ol::UserProperty> Item(int index) override
    {
        item_->open();
        const auto& all = item_->userProperties.all();
        if (index < 1 || index > static_cast<int>(all.size()))
            throw ComError(platform::E_FAIL, "Array index out of bounds.");
        return all[static_cast<std::size_t>(index - 1)];
    }
    // The two unnamed flags are ignored. A name the store already holds, in any ASCII case,
    // returns that property unchanged.
    std::shared_ptr<ol::UserProperty> Add(const std::string& name, int type, bool, int) override
    {
        item_->open();
        return item_->userProperties.add(name, type);
    }
    std::shared_ptr<ol::UserProperty> Find(const std::string& name, bool) override
    {
        item_->open();
        return item_->userProperties.find(name);
    }
    void Remove(int index) override
    {
        item_->open();
        // Only the lower bound is checked here; removeAt raises for an index past the end.
        if (index < 1) throw ComError(platform::E_FAIL, "Array index out of bounds.");
        item_->userProperties.removeAt(static_cast<std::size_t>(index - 1));
    }

private:
    std::shared_ptr<outlook::Item> item_;
};

// Serves the item's own MAPI properties. The store raises for a schema name outside the MAPI
// namespace and for a name that was never set.
class Accessor : public ol::PropertyAccessor {
public:
    explicit Accessor(std::shared_ptr<Item> item) : item_(std::move(item)) {}
    platform::Variant GetProperty(const std::string& schemaName) override
    {
        item_->open();
        return item_->mapiProperties.get(schemaName);
    }
    void SetProperty(const std::string& schemaName, const platform::Variant& value) override
    {
        item_->open();
        item_->mapiProperties.set(schemaName, value);
    }

private:
    std::shared_ptr<Item> item_;
};

// A recipient starts unresolved; resolving succeeds unless the item lists its address as unresolvable.
class Recipient : public ol::Recipient, public std::enable_shared_from_this<Recipient> {
public:
    Recipient(std::string address, bool resolvable) : address(std::move(address)), resolvable_(resolvable) {}
    bool Resolved() const override { return resolved_; }
    // Resolves only when the recipient is resolvable. A failed Resolve leaves it unresolved and
    // gives the same result each time it is called.
    bool Resolve() override
    {
        resolved_ = resolvable_;
        return resolved_;
    }
    std::shared_ptr<ol::PropertyAccessor> PropertyAccessor() override;

    const std::string address;

private:
    bool resolvable_;
    bool resolved_ = false;
};

// A recipient's properties: its SMTP address, once it is resolved.
class RecipientAccessor : public ol::PropertyAccessor {
public:
    explicit RecipientAccessor(std::shared_ptr<const Recipient> recipient) : recipient_(std::move(recipient)) {}
    platform::Variant GetProperty(const std::string& schemaName) override
    {
        // An unresolved recipient raises even for the SMTP address tag, so a caller must call
        // Resolve first.
        if (!recipient_->Resolved() || schemaName != std::string(ol::kMapiSchemaPrefix) + ol::PR_SMTP_ADDRESS_PROPTAG)
            throw ComError(platform::E_FAIL, "The property \"" + schemaName + "\" is unknown or cannot be found.");
        return platform::Variant::fromText(recipient_->address);
    }
    void SetProperty(const std::string& schemaName, const platform::Variant&) override
    {
        throw ComError(platform::E_FAIL, "The property \"" + schemaName + "\" cannot be set.");
    }

private:
    std::shared_ptr<const Recipient> recipient_;
};

std::shared_ptr<ol::PropertyAccessor> Recipient::PropertyAccessor()
{
    return std::make_shared<RecipientAccessor>(shared_from_this());
}

// Built anew on every Recipients call, to first and then cc, so resolution done through one view
// does not carry over to the next one. E.g. to {a} and cc {b} give Item(1) = a and Item(2) = b.
class RecipientsView : public ol::Recipients {
public:
    explicit RecipientsView(const outlook::Item& item)
    {
        auto add = [&](const std::vector<mail::MailAddress>& list) {
            for (const auto& mailbox : list) {
                // Matches the exact address string against the item's unresolvable list.
                const bool resolvable = std::find(item.unresolvable.begin(), item.unresolvable.end(),
                                                  mailbox.address) == item.unresolvable.end();
                recipients_.push_back(std::make_shared<Recipient>(mailbox.address, resolvable));
            }
        };
        add(item.to);
        add(item.cc);
    }
    int Count() const override { return static_cast<int>(recipients_.size()); }
    std::shared_ptr<ol::Recipient> Item(int index) override
    {
        if (index < 1 || index > Count()) throw ComError(platform::E_FAIL, "Array index out of bounds.");
        return recipients_[static_cast<std::size_t>(index - 1)];
    }

private:
    std::vector<std::shared_ptr<Recipient>> recipients_;
};

// The kind interface of an item: the members whose place differs by kind.
template <class Interface> class KindView : public Interface {
public:
    // The same item backs every kind view; the Query methods only decide whether a view exists.
    explicit KindView(std::shared_ptr<Item> item) : item_(std::move(item)) {}
    std::shared_ptr<ol::PropertyAccessor> PropertyAccessor() override
    {
        item_->open();
        return std::make_shared<Accessor>(item_);
    }
    std::shared_ptr<ol::Recipients> Recipients() override
    {
        item_->open();
        return std::make_shared<RecipientsView>(*item_);
    }

private:
    std::shared_ptr<Item> item_;
};

} // namespace

void Item::open() const
{
    if (closed) throw ComError(E_MOVED_OR_DELETED, "The item has been moved or deleted.");
}

void Item::requireUnsent() const
{
    if (sent) throw ComError(E_MOVED_OR_DELETED, "The item has been moved or deleted.");
}

int Item::Class() const
{
    open();
    return class_;
}

std::string Item::Subject() const
{
    open();
    return subject_;
}

void Item::setSubject(const std::string& subject)
{
    open();
    subject_ = subject;
}

std::string Item::Body() const
{
    open();
    // Without an editor, the body is kept exactly as set.
    if (!editor) return body_;
    std::string text = editor->text();
    if (text.ends_with('\r')) text.pop_back(); // the closing paragraph mark
    // E.g. editor text "Hi\rBye\r" loses its closing mark to become "Hi\rBye", and per the Item
    // header comes back as "Hi\r\nBye".
    return text::withLineEnds(text, "\r\n");
}

void Item::setBody(const std::string& body)
{
    open();
    if (!editor) {
        body_ = body;
        return;
    }
    std::string text;
    text.reserve(body.size());
    // Only the CR of a CR LF pair is dropped, so "a\r\nb" reaches the editor as "a\nb"; a lone CR
    // or LF passes through unchanged.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue; // CR LF is one paragraph end
        text += body[i];
    }
    editor->setText(text);
}

std::string Item::EntryID() const
{
    open();
    return entryId_;
}

int Item::Sensitivity() const
{
    open();
    return sensitivity_;
}

void Item::setSensitivity(int sensitivity)
{
    open();
    sensitivity_ = sensitivity;
}

std::shared_ptr<ol::UserProperties> Item::UserProperties()
{
    open();
    return std::make_shared<UserPropertiesView>(shared_from_this());
}

void Item::Save()
{
    open();
    // Every Save counts, including one that keeps an existing EntryID.
    ++saves;
    // One counter serves all items in the process and advances only when an item gets its first
    // EntryID.
    static std::atomic<unsigned> next{1};
    if (entryId_.empty()) {
        char id[32];
        // The counter fills the last eight hex digits: the first id is "0000000000000001", and the
        // 26th ends in "1A".
        std::snprintf(id, sizeof id, "00000000%08X", next++);
        entryId_ = id;
    }
}

std::shared_ptr<ol::MailItem> Item::QueryMailItem()
{
    // A mismatched class gives null rather than raising. These queries do not check closed; the
    // view's members do.
    if (class_ != ol::olMail) return nullptr;
    return std::make_shared<KindView<ol::MailItem>>(shared_from_this());
}

std::shared_ptr<ol::AppointmentItem> Item::QueryAppointmentItem()
{
    if (class_ != ol::olAppointment) return nullptr;
    return std::make_shared<KindView<ol::AppointmentItem>>(shared_from_this());
}

std::shared_ptr<ol::MeetingItem> Item::QueryMeetingItem()
{
    // Every class that isMeetingClass accepts gets the same meeting view.
    if (!ol::isMeetingClass(class_)) return nullptr;
    return std::make_shared<KindView<ol::MeetingItem>>(shared_from_this());
}

Item::SendState Item::sendState() const
{
    // User properties are copied as new objects, so a handler that changes a property's value does
    // not alter the snapshot. The attachments are the same objects, kept in their list order.
    return {subject_, sensitivity_, userProperties.copy(), mapiProperties, attachments->items()};
}

void Item::restore(const SendState& state)
{
    subject_ = state.subject;
    sensitivity_ = state.sensitivity;
    // Copied again so the snapshot stays apart from the item and can be restored more than once.
    userProperties = state.userProperties.copy();
    mapiProperties = state.mapiProperties;
    // Reattaches the saved attachments without raising AttachmentAdd.
    attachments->restore(state.attachments);
}

std::string Item::printedText() const
{
    // Goes through Subject and Body, so a closed item raises and an edited body is read from the
    // editor. E.g. subject "Hi" and body "x" give "Subject: Hi\r\n\r\nx".
    std::string text = "Subject: " + Subject() + "\r\n\r\n" + Body();
    for (const auto& property : userProperties.all())
        if (property->printed()) text += "\r\n" + property->Name() + ": " + platform::variantText(property->Value());
    return text;
}

std::shared_ptr<platform::word::Document> Inspector::WordEditor()
{
    // Raises when the window is set to have no document editor; otherwise returns the editor
    // passed in, which may be null.
    if (editorFails) throw ComError(platform::E_NOINTERFACE, "The editor of this window is not a document.");
    return editor_;
}

} // namespace mkw::sim::outlook
