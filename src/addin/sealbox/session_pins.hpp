#pragma once
// The PINs of the mails in PIN mode, held in memory only and for one mail each: never in a user property, the
// mailbox or a log. A mail's PIN is held from the moment the user gives it until the mail's attachments are
// restored or its window closes, as it does when the mail leaves (a send the host refuses keeps it); it is wiped
// then, and when it is replaced.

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

    // Holds the PIN for the mail, replacing (and wiping) one it held, until forget or the mail's Close event; the
    // text given is wiped.
    void hold(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin);
    // The number of characters of the mail's PIN (UTF-8 code points), or nothing when none is held.
    std::optional<std::size_t> heldLength(const std::shared_ptr<platform::outlook::Item>& mail);
    // Copies the mail's PIN into pin (which the caller wipes); false, pin untouched, when none is held.
    bool copyHeld(const std::shared_ptr<platform::outlook::Item>& mail, std::string& pin);
    // Wipes the mail's PIN, if one is held.
    void forget(const std::shared_ptr<platform::outlook::Item>& mail);

private:
    // One mail's PIN; it listens to the mail's events for as long as it is held.
    class Held : public platform::outlook::ItemEvents {
    public:
        Held(SessionPins& owner, const std::shared_ptr<platform::outlook::Item>& mail);
        ~Held() override;
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        void Close() override;

        SessionPins& owner;
        std::weak_ptr<platform::outlook::Item> mail;
        std::string pin;
    };
    // Wipes the PINs of mails that are gone.
    void dropGone();
    Held* find(const std::shared_ptr<platform::outlook::Item>& mail);
    // A list, so that a PIN never moves in memory and leaves no unwiped copy behind.
    std::list<Held> held_;
};

} // namespace mkw::addin
