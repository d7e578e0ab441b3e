/*
 * Keeps one PIN for each mail item during the session. Each Held entry advises its item's events,
 * keeps only a weak reference to the item, and wipes its PIN when destroyed. Every lookup first
 * drops the entries whose item is gone. Holding a PIN for a mail replaces any earlier one, and the
 * caller's string is wiped once it has been copied.
 */
#include "addin/sealbox/session_pins.hpp"

#include "crypto/secret_bytes.hpp"
#include "text/bounded_text.hpp"

#include <algorithm>

namespace mkw::addin {

SessionPins::Held::Held(SessionPins& owner, const std::shared_ptr<platform::outlook::Item>& mail)
    : owner(owner), mail(mail)
{
    mail->adviseItemEvents(this);
}

SessionPins::Held::~Held()
{
    // The events are unadvised only while the item still exists; an expired item has nothing left
    // to unadvise.
    if (auto item = mail.lock()) item->unadviseItemEvents(this);
    WipeText(pin);
}

// forget erases this entry from held_, which runs the destructor that unadvises the events and
// wipes the PIN.
void SessionPins::Held::Close()
{
    // Ends this object: nothing of it is used after the call.
    if (auto item = mail.lock()) owner.forget(item);
}

SessionPins::~SessionPins() = default;

void SessionPins::dropGone()
{
    held_.remove_if([](const Held& entry) { return entry.mail.expired(); });
}

SessionPins::Held* SessionPins::find(const std::shared_ptr<platform::outlook::Item>& mail)
{
    dropGone();
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& entry) { return entry.mail.lock() == mail; });
    return it == held_.end() ? nullptr : &*it;
}

void SessionPins::hold(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin)
{
    // The earlier entry is removed first, so a mail never has two entries and find returns the one
    // just added.
    forget(mail);
    Held& entry = held_.emplace_back(*this, mail);
    entry.pin.assign(pin);
    WipeText(pin);
}

std::optional<std::size_t> SessionPins::heldLength(const std::shared_ptr<platform::outlook::Item>& mail)
{
    const Held* entry = find(mail);
    if (entry == nullptr) return std::nullopt;
    // The length is given in characters, not in bytes.
    return text::characterCount(entry->pin);
}

bool SessionPins::copyHeld(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin)
{
    const Held* entry = find(mail);
    if (entry == nullptr) return false;
    // The caller's earlier text is wiped before the held PIN overwrites it.
    WipeText(pin);
    pin.assign(entry->pin);
    return true;
}

void SessionPins::forget(const std::shared_ptr<platform::outlook::Item>& mail)
{
    held_.remove_if([&](const Held& entry) { return entry.mail.lock() == mail; });
}

} // namespace mkw::addin
