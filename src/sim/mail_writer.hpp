#pragma once
// Renders an item of the simulated mail host as the Internet message (RFC 5322 and MIME) that leaves the machine:
//   From (the sender), To and Cc (the item's recipients), Subject, Date, Message-ID, MIME-Version;
//   Sensitivity as RFC 2156 names it (1 "Personal", 2 "Private", 3 "Company-Confidential"; none for normal);
//   every Internet header set on the item through its property accessor (see mail_item_headers.hpp);
//   the body as text/plain in UTF-8, with an HTML alternative of the editor's formatted text while one edits it
//   (mail_html_body.hpp), unless asked for the text alone;
//   each attachment as a base64 part carrying its file name (RFC 2231 when not ASCII; control characters, which no
//   file name may hold, become "_");
//   and, unless the item's TNEF switch was set to false, the "winmail.dat" part of tnef_listing.hpp.
// Appointments and meetings are rendered the same way, as messages with their subject and body.

#include "sim/mail_address.hpp"
#include "sim/outlook_app.hpp"

#include <chrono>
#include <string>
#include <vector>

namespace mkw::sim::mail {

struct Envelope {
    MailAddress from;
    std::chrono::system_clock::time_point date;
};

// An Internet header of the item that does not go out, and why.
struct SkippedHeader {
    std::string name;
    std::string reason;
};

struct RenderedMail {
    std::string bytes;                   // the message with CR LF line ends
    std::string messageId;               // without the angle brackets
    std::vector<std::string> recipients; // the To and Cc addresses, for the SMTP envelope
    std::vector<SkippedHeader> skippedHeaders;
};

// The body as plain text alone, or also as the HTML alternative of its formatted text while a window edits it.
enum class BodyForm { text, textAndHtml };

RenderedMail renderMail(const outlook::Item& item, const Envelope& envelope, BodyForm form = BodyForm::textAndHtml);
// The fewest bytes renderMail writes for the item in that form: its body as plain text (and as HTML), and each
// attachment in base64. Known before rendering, so that a message surely too large costs no rendering.
std::size_t leastRenderedSize(const outlook::Item& item, BodyForm form = BodyForm::textAndHtml);

} // namespace mkw::sim::mail
