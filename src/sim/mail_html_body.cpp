#include "sim/mail_html_body.hpp"

#include "sim/xml_text.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace mkw::sim::mail {

namespace {

const char* const kAlignments[] = {"left", "center", "right", "justify"};
constexpr std::string_view kHead = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>";
constexpr std::string_view kPlainBody = "<body>\n";
constexpr std::string_view kTail = "</body></html>\n";
// A left-aligned paragraph is its text and a line break, so an empty one is a line of its own; any other alignment
// needs a block.
constexpr std::string_view kLineEnd = "<br>\n";
constexpr std::string_view kBlockClose = "</div>\n";

// A CSS string literal; what could end it or the declaration is escaped as a code point.
std::string cssString(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\' || c == ';' || byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\%X ", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string fontStyle(const CharFormat& format)
{
    char size[32];
    std::snprintf(size, sizeof size, "font-size:%d.%dpt", format.halfPoints / 2, format.halfPoints % 2 * 5);
    return "font-family:" + cssString(format.font) + ";" + size;
}

std::string style(const CharFormat& format)
{
    std::string css = fontStyle(format);
    if (format.color != 0) {
        char color[24];
        std::snprintf(color, sizeof color, ";color:#%02X%02X%02X", format.color & 0xFFu, (format.color >> 8) & 0xFFu,
                      (format.color >> 16) & 0xFFu);
        css += color;
    }
    if (format.bold) css += ";font-weight:bold";
    if (format.italic) css += ";font-style:italic";
    if (format.underline || format.strike)
        css += std::string(";text-decoration:") + (format.underline ? "underline" : "") +
               (format.underline && format.strike ? " " : "") + (format.strike ? "line-through" : "");
    return css;
}

// A format that only names a font and its size: what the body element gives every text inside it.
bool onlyFont(const CharFormat& format)
{
    return format.color == 0 && !format.bold && !format.italic && !format.underline && !format.strike;
}

// The font-only format that holds the most text, if any: the body's own, so that its text goes without markup.
std::optional<CharFormat> bodyFormat(const std::vector<RichParagraph>& paragraphs)
{
    std::map<std::pair<std::string, int>, std::size_t> textBytes;
    for (const RichParagraph& paragraph : paragraphs)
        for (const RichRun& run : paragraph.runs)
            if (onlyFont(run.format)) textBytes[{run.format.font, run.format.halfPoints}] += run.text.size();
    if (textBytes.empty()) return std::nullopt;
    const auto most = std::max_element(textBytes.begin(), textBytes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    CharFormat format;
    format.font = most->first.first;
    format.halfPoints = most->first.second;
    return format;
}

bool hasText(const RichParagraph& paragraph)
{
    return std::any_of(paragraph.runs.begin(), paragraph.runs.end(),
                       [](const RichRun& run) { return !run.text.empty(); });
}

} // namespace

std::string htmlBody(const std::vector<RichParagraph>& paragraphs)
{
    const std::optional<CharFormat> body = bodyFormat(paragraphs);
    // Appended in place into room for the text and its usual markup: a long body is not copied again and again.
    std::size_t room = kHead.size() + 128 + kTail.size();
    for (const RichParagraph& paragraph : paragraphs) {
        room += paragraph.alignment > 0 ? 40 : kLineEnd.size();
        for (const RichRun& run : paragraph.runs)
            room += run.text.size() + (body && run.format == *body ? 0 : 96);
    }
    std::string html;
    html.reserve(room);
    html += kHead;
    html += body ? "<body style=\"" + xmlText(fontStyle(*body)) + "\">\n" : std::string(kPlainBody);
    for (const RichParagraph& paragraph : paragraphs) {
        const bool block = paragraph.alignment > 0 && paragraph.alignment < 4 && hasText(paragraph);
        if (block) {
            html += "<div style=\"text-align:";
            html += kAlignments[paragraph.alignment];
            html += "\">";
        }
        for (const RichRun& run : paragraph.runs) {
            if (run.text.empty()) continue;
            if (body && run.format == *body) {
                html += xmlText(run.text);
                continue;
            }
            html += "<span style=\"";
            html += xmlText(style(run.format));
            html += "\">";
            html += xmlText(run.text);
            html += "</span>";
        }
        html += block ? kBlockClose : kLineEnd;
    }
    html += kTail;
    return html;
}

std::size_t htmlBodyLeastSize(std::string_view body)
{
    const auto breaks = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    return kHead.size() + kPlainBody.size() + kTail.size() + (body.size() - std::min(body.size(), 2 * breaks)) +
           (breaks + 1) * kLineEnd.size();
}

} // namespace mkw::sim::mail
