/*
 * Turns the bytes of an Internet message into a ReadMail. limitProblem first scans the raw lines
 * with countLines and refuses oversized input before GMime builds anything. Then the parser
 * constructs the message, headersOf and mailboxes read its own headers, and PartWalk descends the
 * MIME tree to fill the body, the leaf parts and the attachments. Boundaries gives countLines the
 * boundary strings that Content-Type values declare, so the pre-scan meets header blocks and
 * boundary lines where the parser will. Header values holding encoded words are unfolded and
 * joined before the library decodes them.
 */
#include "sim/mail_reader.hpp"

#include "sim/encoded_words.hpp"
#include "sim/gmime_support.hpp"
#include "sim/mail_sensitivity.hpp"
#include "text/ascii_case.hpp"
#include "text/line_breaks.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace mkw::sim::mail {

namespace {

// What the message's lines hold before it is parsed; see kMaxContentTypeLines, kMaxHeaderLines and
// kMaxBoundaryLines. The counts stop just past a limit.
struct LineCounts {
    // Counted on every line, in a header block or not, so a body line that merely begins with
    // those letters counts too.
    std::size_t contentTypeLines = 0;
    std::size_t headerLines = 0;
    std::size_t headerBytes = 0;
    std::size_t boundaryLines = 0;

    // The scan stops once any of these three passes its limit; contentTypeLines never stops it,
    // and limitProblem compares that count after the scan.
    bool pastLimits() const
    {
        return headerLines > kMaxHeaderLines || headerBytes > kMaxHeaderBytes || boundaryLines > kMaxBoundaryLines;
    }
};

// The boundaries that Content-Type headers declare, read by the library as its parser reads them, and the lines that
// the parser takes for a boundary: "--", a declared boundary, an optional "--", and blanks. Where a multipart type
// declares no boundary the library reads, any line that begins with "--" may be one.
class Boundaries {
public:
    // A Content-Type header's value, with its continuation lines.
    void declare(const std::string& value)
    {
        // declare runs during the pre-scan, before readMail makes any other library call, so the
        // library is readied here first.
        ensureGMime();
        GText unfolded(g_mime_utils_header_unfold(value.c_str()));
        // A value that fails to unfold is parsed as empty, which declares no boundary, so only the
        // multipart check below applies.
        GPtr<GMimeContentType> type(g_mime_content_type_parse(nullptr, unfolded ? unfolded.get() : ""));
        const char* boundary = type ? g_mime_content_type_get_parameter(type.get(), "boundary") : nullptr;
        if (boundary)
            declared_.emplace(boundary);
        else
            // The words alone, wherever they stand: the parser may read a type spelt with blanks around its slash.
            anyDashes_ = anyDashes_ || text::containsIgnoringAsciiCase(value, "multipart");
    }

    // For example, with "xyz" declared, "--xyz", "--xyz--" and "--xyz" with trailing tabs all
    // delimit, while "--xyzw" does not; once anyDashes_ is set, "--" alone delimits.
    bool delimits(std::string_view line) const
    {
        if (!line.starts_with("--")) return false;
        if (anyDashes_) return true;
        line.remove_prefix(2);
        // Every trailing byte up to and including the space is dropped, so blanks, tabs and CR
        // after a boundary still match.
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
            line.remove_suffix(1);
        return declared_.contains(line) ||
               (line.ends_with("--") && declared_.contains(line.substr(0, line.size() - 2)));
    }

private:
    // std::less<> lets contains look up a string_view without building a string.
    std::set<std::string, std::less<>> declared_;
    bool anyDashes_ = false;
};

// Tracks whether each line can be a header. The top block can, as can a block after a boundary
// line, and a block after a header block whose Content-Type mentions "message". Other lines count
// only as possible boundaries.
LineCounts countLines(std::string_view bytes)
{
    LineCounts counts;
    Boundaries boundaries;
    bool inHeaders = true;
    bool inContentType = false; // a Content-Type header and its continuation lines
    std::string contentType;    // their value
    bool namesMessage = false;
    const auto endContentType = [&] {
        if (inContentType) boundaries.declare(contentType);
        inContentType = false;
        contentType.clear();
    };
    for (std::size_t start = 0; start < bytes.size() && !counts.pastLimits();) {
        // A last line without an LF ends at the size; start then lands one past the size, which
        // ends the loop.
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        const bool isContentType = text::startsWithIgnoringAsciiCase(line, "content-type");
        if (isContentType) ++counts.contentTypeLines;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Wherever it stands: the parser looks for boundaries in header blocks too.
        const bool boundary = boundaries.delimits(line);
        if (boundary) ++counts.boundaryLines;
        // Within a body, only a boundary line brings the next lines back into a header block.
        if (!inHeaders) {
            inHeaders = boundary;
        } else if (line.empty()) {
            endContentType();
            inHeaders = namesMessage;
            namesMessage = false;
        } else {
            ++counts.headerLines;
            counts.headerBytes += line.size();
            // Continuation lines count toward the header limits, but they extend the Content-Type
            // value only while that header is open.
            const bool continued = line.front() == ' ' || line.front() == '\t';
            if (!continued) {
                endContentType();
                inContentType = isContentType;
                const std::size_t colon = line.find(':');
                // A Content-Type line without a colon leaves the value empty, though its
                // continuation lines are still appended.
                if (inContentType && colon != std::string_view::npos) contentType = line.substr(colon + 1);
            } else if (inContentType) {
                contentType.append("\n").append(line);
            }
            // Set by any line of a Content-Type header that contains "message" anywhere, whether
            // in the type or in a parameter. It lasts until the block's empty line.
            namesMessage = namesMessage || (inContentType && text::containsIgnoringAsciiCase(line, "message"));
        }
    }
    // Declares a Content-Type header still open when the bytes end without an empty line.
    endContentType();
    return counts;
}

// Null reads as empty. Only spaces and tabs are cut, and an all-blank value gives an empty string.
std::string trimmed(const char* text)
{
    std::string_view value = text ? text : "";
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = value.find_last_not_of(" \t");
    return std::string(value.substr(first, last - first + 1));
}

// Every C0 control byte and DEL becomes a blank, so a display name holds no CR or LF. Bytes from
// 0x80 up are kept, which leaves UTF-8 intact.
std::string withoutControlCharacters(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

// A header's raw value, unfolded, with its encoded words joined (encoded_words.hpp), for the library to decode.
std::string joinedValue(const char* raw)
{
    // Null, or a value that fails to unfold, reads as empty.
    GText unfolded(g_mime_utils_header_unfold(raw ? raw : ""));
    return joinEncodedWords(unfolded ? unfolded.get() : "");
}

// The raw values of an object's headers of that name, in order.
std::vector<const char*> rawValues(GMimeObject* object, std::string_view name)
{
    std::vector<const char*> values;
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    // A null list gives no values. Names match ignoring ASCII case, so "to" finds every "To"
    // header.
    for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(list, i);
        const char* headerName = g_mime_header_get_name(header);
        if (headerName && text::equalsIgnoringAsciiCase(headerName, name))
            values.push_back(g_mime_header_get_raw_value(header));
    }
    return values;
}

std::vector<MailAddress> mailboxes(GMimeObject* message, std::string_view field)
{
    std::vector<MailAddress> found;
    // Every header of the field is read, so a message with two To headers gives the mailboxes of
    // both, in order.
    for (const char* raw : rawValues(message, field)) {
        GPtr<InternetAddressList> list(internet_address_list_parse(nullptr, joinedValue(raw).c_str()));
        for (int i = 0; list && i < internet_address_list_length(list.get()); ++i) {
            InternetAddress* address = internet_address_list_get_address(list.get(), i);
            // Groups are skipped whole, together with their members. An address that
            // isPlainAddress refuses is dropped, and control bytes in a display name become
            // blanks.
            if (!INTERNET_ADDRESS_IS_MAILBOX(address)) continue;
            const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            const char* name = internet_address_get_name(address);
            if (addr && isPlainAddress(addr)) found.push_back({withoutControlCharacters(name ? name : ""), addr});
        }
    }
    return found;
}

// A header's value as text: decoded by the library, its encoded words joined first where it has any.
std::string headerText(GMimeHeader* header)
{
    const char* raw = g_mime_header_get_raw_value(header);
    // Without "=?", the library's own decoded value serves. With it, the raw value is unfolded and
    // its encoded words joined before decoding.
    if (!raw || std::string_view(raw).find("=?") == std::string_view::npos)
        return trimmed(g_mime_header_get_value(header));
    GText decoded(g_mime_utils_header_decode_text(nullptr, joinedValue(raw).c_str()));
    return trimmed(decoded.get());
}

// Keeps every header in order, duplicates included; a null name becomes empty.
std::vector<MailHeader> headersOf(GMimeObject* object)
{
    std::vector<MailHeader> headers;
    GMimeHeaderList* list = g_mime_object_get_header_list(object);
    for (int i = 0; list && i < g_mime_header_list_get_count(list); ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(list, i);
        const char* name = g_mime_header_get_name(header);
        headers.push_back({name ? name : "", headerText(header)});
    }
    return headers;
}

// The name a part gives its file: the disposition's "filename", else the type's "name", read as the library reads
// them once their encoded words are joined. Empty when it gives none.
std::string fileNameOf(GMimeObject* object)
{
    // Every Content-Disposition header is tried before any Content-Type, so a "filename" always
    // wins over a "name".
    for (const char* raw : rawValues(object, "Content-Disposition")) {
        GPtr<GMimeContentDisposition> disposition(g_mime_content_disposition_parse(nullptr, joinedValue(raw).c_str()));
        const char* name =
            disposition ? g_mime_content_disposition_get_parameter(disposition.get(), "filename") : nullptr;
        if (name) return name;
    }
    for (const char* raw : rawValues(object, "Content-Type")) {
        GPtr<GMimeContentType> type(g_mime_content_type_parse(nullptr, joinedValue(raw).c_str()));
        const char* name = type ? g_mime_content_type_get_parameter(type.get(), "name") : nullptr;
        if (name) return name;
    }
    return {};
}

std::string contentTypeText(GMimeObject* object)
{
    GMimeContentType* type = g_mime_object_get_content_type(object);
    // A missing type, or one that gives no text, reads as application/octet-stream.
    GText text(type ? g_mime_content_type_get_mime_type(type) : nullptr);
    return text ? text.get() : "application/octet-stream";
}

// Writing through the data wrapper undoes the transfer encoding into a memory stream; a part
// without content gives empty bytes.
std::string decodedContent(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content) return {};
    GPtr<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, stream.get());
    return memoryBytes(stream.get());
}

// Walks the parts depth first, keeping the leaves.
class PartWalk {
public:
    explicit PartWalk(ReadMail& mail) : mail_(mail) {}

    // A false return propagates straight up, so one passed limit makes readMail refuse the whole
    // message.
    bool walk(GMimeObject* object, std::size_t depth)
    {
        // With kMaxContentTypeLines at 256, any nesting deeper than 513 fails the walk.
        if (depth > kMaxContentTypeLines * 2 + 1) return false;
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                if (!walk(g_mime_multipart_get_part(multipart, i), depth + 1)) return false;
            return true;
        }
        // Checked before each leaf, so the 257th leaf fails the message rather than being dropped;
        // containers don't count.
        if (mail_.parts.size() == kMaxParts) return false;
        // An attached message is not walked into: its whole wire form becomes one .eml attachment,
        // empty when the library gives no inner message.
        if (GMIME_IS_MESSAGE_PART(object)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            attach(object, inner ? wireBytes(GMIME_OBJECT(inner)) : std::string(), ".eml");
        } else if (GMIME_IS_PART(object)) {
            leaf(GMIME_PART(object));
        }
        return true;
    }

private:
    void leaf(GMimePart* part)
    {
        GMimeObject* object = GMIME_OBJECT(part);
        const bool text = GMIME_IS_TEXT_PART(part);
        const bool named = g_mime_part_get_filename(part) != nullptr;
        // A text part with no file name that is not marked as an attachment counts as body text:
        // it is listed as a part, but no content is kept. Any other leaf becomes an attachment.
        if (text && !named && !g_mime_part_is_attachment(part)) {
            const bool plain = g_mime_content_type_is_type(g_mime_object_get_content_type(object), "text", "plain");
            GText content(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
            const std::string_view decoded = content ? content.get() : "";
            // Only the first such text/plain part becomes the body, with CR LF line ends; later
            // ones and other text types appear only in parts.
            if (plain && !bodyFound_) {
                mail_.body = text::withLineEnds(decoded, "\r\n");
                bodyFound_ = true;
            }
            mail_.parts.push_back({contentTypeText(object), "", decoded.size(), false});
            return;
        }
        attach(object, decodedContent(part), ".bin");
    }

    void attach(GMimeObject* object, std::string content, const char* defaultExtension)
    {
        // Only plain parts can give a file name. The part entry keeps the given name even when it
        // is empty, while the attachment gets a made one.
        const std::string given = GMIME_IS_PART(object) ? fileNameOf(object) : "";
        std::string fileName = given;
        if (fileName.empty()) {
            char made[32];
            // Numbered by all attachments so far, named ones included; for example, after two
            // attachments the next unnamed one is "ATT00003.bin".
            std::snprintf(made, sizeof made, "ATT%05zu%s", mail_.attachments.size() + 1, defaultExtension);
            fileName = made;
        }
        mail_.parts.push_back({contentTypeText(object), given, content.size(), true});
        mail_.attachments.push_back({std::move(fileName), std::move(content)});
    }

    ReadMail& mail_;
    bool bodyFound_ = false;
};

} // namespace

// Searches in header order, so among duplicate headers the first wins.
std::optional<std::string> ReadMail::header(std::string_view name) const
{
    for (const MailHeader& candidate : headers)
        if (text::equalsIgnoringAsciiCase(candidate.name, name)) return candidate.value;
    return std::nullopt;
}

std::string limitProblem(std::string_view bytes)
{
    // The size is checked first, so larger input is never scanned line by line.
    if (bytes.size() > kMaxMailBytes) return "the message is larger than 32 MiB";
    const LineCounts lines = countLines(bytes);
    // Too many Content-Type lines and too many boundary lines both report as too many parts.
    if (lines.contentTypeLines > kMaxContentTypeLines || lines.boundaryLines > kMaxBoundaryLines)
        return "the message has too many parts";
    if (lines.headerLines > kMaxHeaderLines) return "the message has too many header lines";
    if (lines.headerBytes > kMaxHeaderBytes) return "the message has more than 1 MiB of headers";
    return {};
}

MailReadResult readMail(std::string_view bytes)
{
    // The parser runs only once the limits pass.
    if (std::string problem = limitProblem(bytes); !problem.empty()) return {std::nullopt, std::move(problem)};
    auto stream = memoryStream(bytes);
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) return {std::nullopt, "not a mail message"};

    ReadMail mail;
    mail.headers = headersOf(GMIME_OBJECT(message.get()));
    // A parse that yields no headers at all is also refused as not a mail message.
    if (mail.headers.empty()) return {std::nullopt, "not a mail message"};
    mail.subject = mail.header("Subject").value_or("");
    mail.to = mailboxes(GMIME_OBJECT(message.get()), "To");
    mail.cc = mailboxes(GMIME_OBJECT(message.get()), "Cc");
    // Without a Sensitivity header the value stays 0.
    if (auto sensitivity = mail.header("Sensitivity")) mail.sensitivity = sensitivityOfHeaderValue(*sensitivity);
    GMimeObject* content = g_mime_message_get_mime_part(message.get());
    // A message with no MIME part keeps an empty body and no parts.
    if (content && !PartWalk(mail).walk(content, 0)) return {std::nullopt, "the message has too many parts"};
    return {std::move(mail), {}};
}

} // namespace mkw::sim::mail
