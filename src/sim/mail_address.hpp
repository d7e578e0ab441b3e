#pragma once
// Mail addresses as the simulated mail host keeps them: a display name and a plain address. The address is what goes
// into the SMTP envelope, so only the common dot-atom form is taken: ASCII letters, digits and the atom signs on the
// left of a single "@", a host name on the right.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

struct MailAddress {
    std::string name;    // UTF-8; may be empty
    std::string address; // e.g. "ann@example.org"
    bool operator==(const MailAddress&) const = default;
};

// An atom's character (RFC 5322 atext): an ASCII letter or digit, or one of !#$%&'*+-/=?^_`{|}~.
bool isAtomText(char c);

// True for a plain address of the form described above, at most 254 characters.
bool isPlainAddress(std::string_view address);

// "ann@example.org" or "Ann Example <ann@example.org>": exactly one mailbox with a plain address, and no control
// characters anywhere; nullopt otherwise.
std::optional<MailAddress> parseMailAddress(std::string_view text);

// "Ann Example <ann@example.org>", or the address alone when there is no name.
std::string addressText(const MailAddress& mailbox);

// The addresses a message is delivered to (the SMTP envelope): its To addresses, then its Cc addresses.
std::vector<std::string> envelopeRecipients(const std::vector<MailAddress>& to, const std::vector<MailAddress>& cc);

} // namespace mkw::sim::mail
