/*
 * Builds a GMime message for an item and serialises it. renderMail writes From, To, Cc, Subject,
 * Date, Message-ID, Sensitivity and the item's own headers on the top object. It then attaches the
 * tree that contentOf assembles from the body, the attachments and the TNEF listing. Display names
 * and non-plain file names are written as raw folded header values through FoldedValue, not
 * through GMime's own encoding. leastRenderedSize works from the same item without building
 * anything. renderMail calls ensureGMime before it creates any GMime object.
 */
#include "sim/mail_writer.hpp"

#include "sim/gmime_support.hpp"
#include "sim/mail_header_folding.hpp"
#include "sim/mail_html_body.hpp"
#include "sim/mail_item_headers.hpp"
#include "sim/mail_sensitivity.hpp"
#include "sim/tnef_listing.hpp"
#include "text/ascii_case.hpp"
#include "text/line_breaks.hpp"

#include <cstring>
#include <optional>

namespace mkw::sim::mail {

namespace {

struct ContentType {
    const char* extension;
    const char* type;
    const char* subtype;
};
// Extensions are matched against these lowercase entries; any extension not listed falls back to
// application/octet-stream.
constexpr ContentType kContentTypes[] = {
    {"pdf", "application", "pdf"},
    {"doc", "application", "msword"},
    {"xls", "application", "vnd.ms-excel"},
    {"ppt", "application", "vnd.ms-powerpoint"},
    {"docx", "application", "vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application", "vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"pptx", "application", "vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"txt", "text", "plain"},
};

// Only the text after the last dot counts, lowercased. "Report.PDF" gives application/pdf, while
// "data.tar.gz" (extension "gz") and a name with no dot give application/octet-stream.
ContentType contentTypeOf(const std::string& fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        const std::string extension = text::asciiLowerCase(fileName.substr(dot + 1));
        for (const ContentType& known : kContentTypes)
            if (extension == known.extension) return known;
    }
    return {"", "application", "octet-stream"};
}

// Each byte below 0x20, and DEL, becomes '_', so "a\tb.pdf" goes out as "a_b.pdf". Bytes of 0x80
// and above are kept, so UTF-8 names pass through whole.
std::string fileNameOnWire(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return name;
}

// The data wrapper is told its stream is not encoded, so the bytes are taken as they are. The
// part's transfer encoding is then set separately to the one requested.
void setContent(GMimePart* part, std::string_view bytes, GMimeContentEncoding encoding)
{
    auto stream = memoryStream(bytes);
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, encoding);
}

// The content must be set before asking for the best encoding, since GMime picks it by scanning
// that content under the 7-bit constraint. Pure ASCII text can then stay 7bit, while UTF-8 text
// gets an encoding that fits 7-bit transport.
GPtr<GMimeObject> textPart(const char* subtype, const std::string& text)
{
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    setContent(GMIME_PART(part), text, GMIME_CONTENT_ENCODING_DEFAULT);
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content_encoding(
        GMIME_PART(part), g_mime_part_get_best_content_encoding(GMIME_PART(part), GMIME_ENCODING_CONSTRAINT_7BIT));
    return GPtr<GMimeObject>(GMIME_OBJECT(part));
}

// Replaces the raw value of the object's header by "VALUE;" and the name as an RFC 2231 parameter.
void setNamedHeader(GMimeObject* object, const char* header, const std::string& value, const char* parameter,
                    const std::string& name)
{
    // The folding is started from the header name's length, as appendMailboxes does for its field.
    FoldedValue folded(std::strlen(header));
    folded.token(value + ";");
    folded.extendedParameter(parameter, name);
    g_mime_header_set_raw_value(g_mime_header_list_get_header(g_mime_object_get_header_list(object), header),
                                folded.raw().c_str());
}

GPtr<GMimeObject> filePart(const ContentType& type, const std::string& fileName, std::string_view content)
{
    // Attachment bytes are always sent as base64, whatever their type.
    GMimePart* part = g_mime_part_new_with_type(type.type, type.subtype);
    setContent(part, content, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    const std::string name = fileNameOnWire(fileName);
    // g_mime_part_set_filename must come first: it creates the Content-Type and
    // Content-Disposition headers whose raw values setNamedHeader then replaces. An empty name
    // leaves both headers without a name parameter.
    if (!name.empty()) g_mime_part_set_filename(part, name.c_str());
    // A plain name goes as GMime writes it.
    if (!name.empty() && !isPlainHeaderText(name)) {
        // In UTF-8 and by RFC 2231 whatever it holds: GMime would quote an ASCII name that readers then decode.
        const std::string mimeType = std::string(type.type) + "/" + type.subtype;
        setNamedHeader(GMIME_OBJECT(part), "Content-Type", mimeType, "name", name);
        setNamedHeader(GMIME_OBJECT(part), "Content-Disposition", "attachment", "filename", name);
    }
    return GPtr<GMimeObject>(GMIME_OBJECT(part));
}

GPtr<GMimeObject> bodyPart(const outlook::Item& item, BodyForm form)
{
    // Line ends as LF: the writer puts CR LF on the wire.
    auto plain = textPart("plain", text::withLineEnds(item.Body(), "\n"));
    // With no editor, or when text alone is asked for, the plain part is the whole body.
    if (!item.editor || form == BodyForm::text) return plain;
    auto html = textPart("html", htmlBody(item.editor->mainStory().rich()));
    GPtr<GMimeObject> alternative(GMIME_OBJECT(g_mime_multipart_new_with_subtype("alternative")));
    // Plain goes before HTML because in multipart/alternative the last part is the one a reader
    // prefers.
    g_mime_multipart_add(GMIME_MULTIPART(alternative.get()), plain.get());
    g_mime_multipart_add(GMIME_MULTIPART(alternative.get()), html.get());
    return alternative;
}

GPtr<GMimeObject> contentOf(const outlook::Item& item, BodyForm form)
{
    // Part order is fixed: the body, then each attachment in item order, then the TNEF part.
    std::vector<GPtr<GMimeObject>> parts;
    parts.push_back(bodyPart(item, form));
    for (const auto& attachment : item.attachments->items())
        parts.push_back(filePart(contentTypeOf(attachment->FileName()), attachment->FileName(), attachment->content()));
    if (usesTnef(item.mapiProperties))
        parts.push_back(filePart({"", "application", "ms-tnef"}, kTnefFileName, tnefListing(item.userProperties)));
    // A lone body goes as the message's part itself, with no multipart/mixed wrapper around it.
    if (parts.size() == 1) return std::move(parts.front());
    GPtr<GMimeObject> mixed(GMIME_OBJECT(g_mime_multipart_new_with_subtype("mixed")));
    for (const auto& part : parts)
        g_mime_multipart_add(GMIME_MULTIPART(mixed.get()), part.get());
    return mixed;
}

// Atoms separated by single blanks: a display name that goes as it is.
bool isAtomPhrase(const std::string& name)
{
    // A blank is accepted only between two non-blank characters. "Ann Lee" passes; " Ann", "Ann "
    // and "Ann  Lee" do not.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!isAtomText(name[i]) && !(name[i] == ' ' && i > 0 && i + 1 < name.size() && name[i + 1] != ' '))
            return false;
    return true;
}

// A display name of printable ASCII that holds nothing a reader takes for an encoded word, as it goes on the wire:
// as it is when it is made of atoms, else as a quoted string; nullopt for any other name, or one too long for a line.
std::optional<std::string> plainName(const std::string& name)
{
    // The length limit applies both before and after quoting. A 69-character name with one quote
    // grows to 72 once the quote is escaped and the outer quotes are added, so it returns nullopt.
    constexpr std::size_t kMaxPlain = 70;
    if (!isPlainHeaderText(name) || name.size() > kMaxPlain) return std::nullopt;
    if (isAtomPhrase(name)) return name;
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    if (quoted.size() > kMaxPlain) return std::nullopt;
    return quoted;
}

// A From, To or Cc header: each display name, before its address, as plain text or else as one encoded word.
void appendMailboxes(GMimeObject* object, const std::string& field, const std::vector<MailAddress>& mailboxes)
{
    if (mailboxes.empty()) return;
    FoldedValue value(field.size());
    for (std::size_t i = 0; i < mailboxes.size(); ++i) {
        const MailAddress& mailbox = mailboxes[i];
        // Every mailbox but the last carries a trailing comma, attached to its last token so that
        // folding never splits a comma from its address.
        const std::string separator = i + 1 < mailboxes.size() ? "," : "";
        if (mailbox.name.empty()) {
            value.token(mailbox.address + separator);
            continue;
        }
        if (const auto plain = plainName(mailbox.name))
            value.token(*plain);
        else if (const std::string word = singleEncodedWord(mailbox.name); word.size() < kMaxLineLength)
            value.token(word);
        else
            value.encodedText(mailbox.name); // too long for one line: readers that keep blanks between words add some
        value.token("<" + mailbox.address + ">" + separator);
    }
    appendRawHeader(object, field, value.raw());
}

std::string domainOf(const std::string& address)
{
    // With no '@', find gives npos and npos + 1 wraps to 0, so the whole address is used as the
    // domain.
    return address.substr(address.find('@') + 1);
}

} // namespace

std::size_t leastRenderedSize(const outlook::Item& item, BodyForm form)
{
    const std::string body = item.Body();
    // The estimate is deliberately low. Base64 output is counted as four bytes for each full three
    // input bytes, so a 10-byte attachment adds 12 though 16 are written. Headers and MIME framing
    // are not counted at all.
    std::size_t size = body.size() + (item.editor && form == BodyForm::textAndHtml ? htmlBodyLeastSize(body) : 0);
    for (const auto& attachment : item.attachments->items())
        size += attachment->content().size() / 3 * 4;
    return size;
}

RenderedMail renderMail(const outlook::Item& item, const Envelope& envelope, BodyForm form)
{
    ensureGMime();
    RenderedMail rendered;
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeObject* top = GMIME_OBJECT(message.get());
    // The sender is passed as a one-element list, so it is folded and encoded exactly like the
    // recipients.
    appendMailboxes(top, "From", {envelope.from});
    appendMailboxes(top, "To", item.to);
    appendMailboxes(top, "Cc", item.cc);
    rendered.recipients = envelopeRecipients(item.to, item.cc);
    appendUnstructuredHeader(top, "Subject", item.Subject());

    // Sub-second precision is truncated away, since the Date header carries whole seconds only.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(envelope.date.time_since_epoch()).count();
    GDateTime* date = g_date_time_new_from_unix_utc(seconds);
    g_mime_message_set_date(message.get(), date);
    // The local reference is released here once the date has been handed to the message.
    g_date_time_unref(date);

    // The identifier uses the domain of the sender's address. GMime returns it without angle
    // brackets, and it is stored in rendered that way.
    GText id(g_mime_utils_generate_message_id(domainOf(envelope.from.address).c_str()));
    rendered.messageId = id.get();
    g_mime_message_set_message_id(message.get(), id.get());

    if (const char* sensitivity = sensitivityHeaderValue(item.Sensitivity()))
        g_mime_object_set_header(top, "Sensitivity", sensitivity, nullptr);
    // Each item header is either appended as unstructured text or recorded with the reason
    // itemHeaderVerdict gave, so nothing is dropped silently.
    for (const auto& [name, value] : item.mapiProperties.headers()) {
        const HeaderVerdict verdict = itemHeaderVerdict(name);
        if (verdict == HeaderVerdict::send)
            appendUnstructuredHeader(top, name, value);
        else
            rendered.skippedHeaders.push_back({name, verdictText(verdict)});
    }

    // The content is attached after all headers are set, and wireBytes serialises the finished top
    // object.
    auto content = contentOf(item, form);
    g_mime_message_set_mime_part(message.get(), content.get());
    rendered.bytes = wireBytes(top);
    return rendered;
}

} // namespace mkw::sim::mail
