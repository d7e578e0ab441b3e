#include "addin/sealbox/session_pins.hpp"

#include "crypto/secret_bytes.hpp"

#include <algorithm>
#include <utility>

namespace mkw::addin {

SessionPins::~SessionPins()
{
    for (Held& entry : held_)
        WipeText(entry.pin);
}

void SessionPins::dropClosed()
{
    std::erase_if(held_, [](Held& entry) {
        if (!entry.mail.expired()) return false;
        WipeText(entry.pin);
        return true;
    });
}

SessionPins::Held* SessionPins::find(const std::shared_ptr<platform::outlook::Item>& mail)
{
    dropClosed();
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& entry) { return entry.mail.lock() == mail; });
    return it == held_.end() ? nullptr : &*it;
}

void SessionPins::hold(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin)
{
    forget(mail);
    held_.push_back(Held{mail, std::string()});
    held_.back().pin.assign(pin);
    WipeText(pin);
}

std::optional<std::size_t> SessionPins::heldLength(const std::shared_ptr<platform::outlook::Item>& mail)
{
    const Held* entry = find(mail);
    if (entry == nullptr) return std::nullopt;
    return static_cast<std::size_t>(std::count_if(
        entry->pin.begin(), entry->pin.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string SessionPins::take(const std::shared_ptr<platform::outlook::Item>& mail)
{
    Held* entry = find(mail);
    if (entry == nullptr) return {};
    // A copy: the held text is wiped where it lies, and the copy is returned in place.
    std::string pin(entry->pin);
    forget(mail);
    return pin;
}

void SessionPins::forget(const std::shared_ptr<platform::outlook::Item>& mail)
{
    std::erase_if(held_, [&](Held& entry) {
        if (entry.mail.lock() != mail) return false;
        WipeText(entry.pin);
        return true;
    });
}

} // namespace mkw::addin
