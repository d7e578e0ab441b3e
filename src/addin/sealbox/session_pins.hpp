#pragma once
// The PINs of the mails in PIN mode, held in memory only and for one mail each: never in a user property, the
// mailbox or a log. A PIN is handed over once for the protection it was asked for, and wiped when it is taken back,
// replaced, or when its mail is gone.

#include "platform/office/outlook.hpp"

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace mkw::addin {

class SessionPins {
public:
    SessionPins() = default;
    SessionPins(const SessionPins&) = delete;
    SessionPins& operator=(const SessionPins&) = delete;
    ~SessionPins();

    // Holds the PIN for the mail, replacing (and wiping) one it held; the text given is wiped.
    void hold(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin);
    // The number of characters of the mail's PIN (UTF-8 code points), or nothing when none is held.
    std::optional<std::size_t> heldLength(const std::shared_ptr<platform::outlook::Item>& mail);
    // Hands the mail's PIN over and holds it no longer; empty when none is held. The caller wipes it.
    std::string take(const std::shared_ptr<platform::outlook::Item>& mail);
    // Wipes the mail's PIN, if one is held.
    void forget(const std::shared_ptr<platform::outlook::Item>& mail);

private:
    struct Held {
        std::weak_ptr<platform::outlook::Item> mail;
        std::string pin;
    };
    // Wipes the PINs of mails that are gone.
    void dropClosed();
    Held* find(const std::shared_ptr<platform::outlook::Item>& mail);
    // A list, so that a PIN never moves in memory and leaves no unwiped copy behind.
    std::list<Held> held_;
};

} // namespace mkw::addin
