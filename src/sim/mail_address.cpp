/*
 * Checks and formats mail addresses. parseMailAddress lets GMime read one mailbox from the text,
 * then keeps it only when isPlainAddress accepts its address: dot-separated atoms before the only
 * "@", and letters, digits and hyphens in dotted labels after it. addressText and
 * envelopeRecipients turn accepted addresses back into header text and the SMTP recipient list.
 */
#include "sim/mail_address.hpp"

#include "sim/gmime_support.hpp"

#include <algorithm>
#include <cstring>

namespace mkw::sim::mail {

namespace {

// 254 characters for the whole address, 64 for the part before "@".
constexpr std::size_t kMaxAddress = 254;
constexpr std::size_t kMaxLocalPart = 64;

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHostChar(char c)
{
    return isAlnum(c) || c == '-';
}

// Atoms of allowed characters separated by single dots.
template <class Allowed> bool isDotted(std::string_view text, Allowed allowed)
{
    // Rejecting a trailing dot first keeps text[i + 1] inside the view for every dot the loop
    // meets.
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.') {
            // Two dots in a row would leave an empty atom.
            if (text[i + 1] == '.') return false;
        } else if (!allowed(text[i])) {
            return false;
        }
    }
    return true;
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // C0 controls and DEL only; bytes from 0x80 up pass, so UTF-8 names are kept.
        return byte < 0x20 || byte == 0x7F;
    });
}

} // namespace

bool isAtomText(char c)
{
    // strchr would match the string's own terminator for '\0', so the null byte is excluded first.
    return isAlnum(c) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

bool isPlainAddress(std::string_view address)
{
    const auto at = address.find('@');
    // The first "@" splits the address; any later one lands in the host, where isHostChar rejects
    // it.
    if (address.size() > kMaxAddress || at == std::string_view::npos) return false;
    const std::string_view local = address.substr(0, at);
    const std::string_view host = address.substr(at + 1);
    return local.size() <= kMaxLocalPart && isDotted(local, isAtomText) && isDotted(host, isHostChar);
}

std::optional<MailAddress> parseMailAddress(std::string_view text)
{
    // Text longer than four times the address limit, or with any control character, is refused
    // before GMime parses it.
    if (text.empty() || text.size() > 4 * kMaxAddress || hasControlCharacter(text)) return std::nullopt;
    ensureGMime();
    // Copied for a null-terminated string the C API can take.
    const std::string terminated(text);
    GPtr<InternetAddressList> list(internet_address_list_parse(nullptr, terminated.c_str()));
    // A group, an empty result or two mailboxes fail here or at the mailbox check below.
    if (!list || internet_address_list_length(list.get()) != 1) return std::nullopt;
    InternetAddress* parsed = internet_address_list_get_address(list.get(), 0);
    if (!INTERNET_ADDRESS_IS_MAILBOX(parsed)) return std::nullopt;
    const char* address = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(parsed));
    const char* name = internet_address_get_name(parsed);
    // A null name or address from GMime becomes empty; an empty address then fails isPlainAddress.
    MailAddress mailbox{name ? name : "", address ? address : ""};
    // The name is checked again after GMime has decoded it, since decoding can yield characters
    // the raw text did not show.
    if (!isPlainAddress(mailbox.address) || hasControlCharacter(mailbox.name)) return std::nullopt;
    return mailbox;
}

std::string addressText(const MailAddress& mailbox)
{
    return mailbox.name.empty() ? mailbox.address : mailbox.name + " <" + mailbox.address + ">";
}

std::vector<std::string> envelopeRecipients(const std::vector<MailAddress>& to, const std::vector<MailAddress>& cc)
{
    std::vector<std::string> recipients;
    recipients.reserve(to.size() + cc.size());
    // To before Cc with duplicates kept, so an address in both fields is given twice.
    for (const auto* field : {&to, &cc})
        for (const MailAddress& mailbox : *field)
            recipients.push_back(mailbox.address);
    return recipients;
}

} // namespace mkw::sim::mail
