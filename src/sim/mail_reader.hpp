#pragma once
// Reads an Internet message (an .eml file) as the simulated mail host receives it. The input is outside data: its
// size, its number of parts, their nesting and its headers are bounded before the message is parsed, and file names
// are kept as text, never used as paths. The host sends no message that these limits refuse, so that every mail it
// sends can be read back.

#include "sim/mail_address.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::sim::mail {

inline constexpr std::size_t kMaxMailBytes = 32u << 20;
// Lines that start with "Content-Type" (each MIME container needs one), and leaf parts.
inline constexpr std::size_t kMaxContentTypeLines = 256;
inline constexpr std::size_t kMaxParts = 256;
// The lines that may hold a header, and their bytes: those of the message's own header block, and of every block that
// may follow a boundary (after any line that starts with "--", once a Content-Type has named a "multipart" type) or
// open an attached message (after a header block whose Content-Type names a "message" type), each up to the empty line
// that ends it. The parser spends far more memory than the text on every header line and word; real mail has far fewer
// lines and bytes of headers (mail servers refuse headers past a few hundred KiB).
inline constexpr std::size_t kMaxHeaderLines = 20000;
inline constexpr std::size_t kMaxHeaderBytes = 1u << 20;
// Lines that the parser takes for a boundary of a multipart (a part starts there, or the multipart ends), counted
// wherever they stand once a Content-Type header declared that boundary: the parser builds a part at each, whether
// or not a header follows. A message within the limits above has at most one per leaf part and two per container.
inline constexpr std::size_t kMaxBoundaryLines = kMaxParts + 2 * kMaxContentTypeLines;

struct MailHeader {
    std::string name;
    std::string value; // unfolded, RFC 2047 decoded to UTF-8, without the blanks around it
};

struct MailPart {
    std::string contentType; // "type/subtype"
    std::string fileName;    // empty when the part names none
    std::size_t size = 0;    // decoded bytes
    bool attachment = false; // false for the body text parts
};

struct MailAttachment {
    std::string fileName; // as the message names it; "ATT00001.bin" (".eml" for a message) when it names none
    std::string content;  // decoded
};

struct ReadMail {
    std::vector<MailHeader> headers; // the message's own headers, in order
    std::string subject;
    std::vector<MailAddress> to;
    std::vector<MailAddress> cc;
    int sensitivity = 0;         // from the RFC 2156 header: 1 Personal, 2 Private, 3 Company-Confidential
    std::string body;            // the first text/plain part that is no attachment, with CR LF line ends
    std::vector<MailPart> parts; // every leaf part, in order
    std::vector<MailAttachment> attachments;

    // The value of the first header of that name (ignoring letter case), or nullopt.
    std::optional<std::string> header(std::string_view name) const;
};

struct MailReadResult {
    std::optional<ReadMail> mail;
    std::string problem; // why there is no mail
};

// Why the message is past a limit above, or empty when it is within them all. Reads the bytes once, parsing only the
// values of the Content-Type headers (with the library, for the boundaries they declare).
std::string limitProblem(std::string_view bytes);

// Never raises for any input.
MailReadResult readMail(std::string_view bytes);

} // namespace mkw::sim::mail
