#include "sim/mail_writer.hpp"

#include "sim/gmime_support.hpp"
#include "sim/mail_html_body.hpp"
#include "sim/mail_item_headers.hpp"
#include "sim/mail_sensitivity.hpp"
#include "sim/tnef_listing.hpp"
#include "text/ascii_case.hpp"
#include "text/line_breaks.hpp"

namespace mkw::sim::mail {

namespace {

struct ContentType {
    const char* extension;
    const char* type;
    const char* subtype;
};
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

std::string fileNameOnWire(std::string name)
{
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return name;
}

void setContent(GMimePart* part, std::string_view bytes, GMimeContentEncoding encoding)
{
    auto stream = memoryStream(bytes);
    GPtr<GMimeDataWrapper> content(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_content_encoding(part, encoding);
}

GPtr<GMimeObject> textPart(const char* subtype, const std::string& text)
{
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
    setContent(GMIME_PART(part), text, GMIME_CONTENT_ENCODING_DEFAULT);
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content_encoding(
        GMIME_PART(part), g_mime_part_get_best_content_encoding(GMIME_PART(part), GMIME_ENCODING_CONSTRAINT_7BIT));
    return GPtr<GMimeObject>(GMIME_OBJECT(part));
}

GPtr<GMimeObject> filePart(const ContentType& type, const std::string& fileName, std::string_view content)
{
    GMimePart* part = g_mime_part_new_with_type(type.type, type.subtype);
    setContent(part, content, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    if (!fileName.empty()) {
        g_mime_part_set_filename(part, fileNameOnWire(fileName).c_str());
        // UTF-8 for a name that is not ASCII, rather than the narrowest character set that holds it.
        GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(GMIME_OBJECT(part));
        g_mime_param_set_charset(
            g_mime_param_list_get_parameter(g_mime_content_disposition_get_parameters(disposition), "filename"),
            "UTF-8");
        GMimeContentType* contentType = g_mime_object_get_content_type(GMIME_OBJECT(part));
        g_mime_param_set_charset(
            g_mime_param_list_get_parameter(g_mime_content_type_get_parameters(contentType), "name"), "UTF-8");
    }
    return GPtr<GMimeObject>(GMIME_OBJECT(part));
}

GPtr<GMimeObject> bodyPart(const outlook::Item& item)
{
    // Line ends as LF: the writer puts CR LF on the wire.
    auto plain = textPart("plain", text::withLineEnds(item.Body(), "\n"));
    if (!item.editor) return plain;
    auto html = textPart("html", htmlBody(item.editor->mainStory().rich()));
    GPtr<GMimeObject> alternative(GMIME_OBJECT(g_mime_multipart_new_with_subtype("alternative")));
    g_mime_multipart_add(GMIME_MULTIPART(alternative.get()), plain.get());
    g_mime_multipart_add(GMIME_MULTIPART(alternative.get()), html.get());
    return alternative;
}

GPtr<GMimeObject> contentOf(const outlook::Item& item)
{
    std::vector<GPtr<GMimeObject>> parts;
    parts.push_back(bodyPart(item));
    for (const auto& attachment : item.attachments->items())
        parts.push_back(filePart(contentTypeOf(attachment->FileName()), attachment->FileName(), attachment->content()));
    if (usesTnef(item.mapiProperties))
        parts.push_back(filePart({"", "application", "ms-tnef"}, kTnefFileName, tnefListing(item.userProperties)));
    if (parts.size() == 1) return std::move(parts.front());
    GPtr<GMimeObject> mixed(GMIME_OBJECT(g_mime_multipart_new_with_subtype("mixed")));
    for (const auto& part : parts)
        g_mime_multipart_add(GMIME_MULTIPART(mixed.get()), part.get());
    return mixed;
}

void addMailbox(GMimeMessage* message, GMimeAddressType field, const MailAddress& mailbox)
{
    InternetAddress* address = internet_address_mailbox_new(mailbox.name.c_str(), mailbox.address.c_str());
    internet_address_set_charset(address, "utf-8");
    internet_address_list_add(g_mime_message_get_addresses(message, field), address);
    g_object_unref(address);
}

std::string domainOf(const std::string& address)
{
    return address.substr(address.find('@') + 1);
}

} // namespace

std::size_t leastRenderedSize(const outlook::Item& item)
{
    const std::string body = item.Body();
    std::size_t size = body.size() + (item.editor ? htmlBodyLeastSize(body) : 0);
    for (const auto& attachment : item.attachments->items())
        size += attachment->content().size() / 3 * 4;
    return size;
}

RenderedMail renderMail(const outlook::Item& item, const Envelope& envelope)
{
    ensureGMime();
    RenderedMail rendered;
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeObject* top = GMIME_OBJECT(message.get());
    addMailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, envelope.from);
    for (const MailAddress& to : item.to) {
        addMailbox(message.get(), GMIME_ADDRESS_TYPE_TO, to);
        rendered.recipients.push_back(to.address);
    }
    for (const MailAddress& cc : item.cc) {
        addMailbox(message.get(), GMIME_ADDRESS_TYPE_CC, cc);
        rendered.recipients.push_back(cc.address);
    }
    appendUnstructuredHeader(top, "Subject", item.Subject());

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(envelope.date.time_since_epoch()).count();
    GDateTime* date = g_date_time_new_from_unix_utc(seconds);
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);

    GText id(g_mime_utils_generate_message_id(domainOf(envelope.from.address).c_str()));
    rendered.messageId = id.get();
    g_mime_message_set_message_id(message.get(), id.get());

    if (const char* sensitivity = sensitivityHeaderValue(item.Sensitivity()))
        g_mime_object_set_header(top, "Sensitivity", sensitivity, nullptr);
    for (const auto& [name, value] : item.mapiProperties.headers()) {
        const HeaderVerdict verdict = itemHeaderVerdict(name);
        if (verdict == HeaderVerdict::send)
            appendUnstructuredHeader(top, name, value);
        else
            rendered.skippedHeaders.push_back({name, verdictText(verdict)});
    }

    auto content = contentOf(item);
    g_mime_message_set_mime_part(message.get(), content.get());
    rendered.bytes = wireBytes(top);
    return rendered;
}

} // namespace mkw::sim::mail
