#include "sim/mail_html_body.hpp"

#include "sim/xml_text.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace mkw::sim::mail {

namespace {

const char* const kAlignments[] = {"left", "center", "right", "justify"};
constexpr std::string_view kHead = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
constexpr std::string_view kTail = "</body></html>\n";
constexpr std::string_view kParagraphOpen = "<p style=\"margin:0;text-align:";
constexpr std::string_view kParagraphClose = "</p>\n";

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

std::string style(const CharFormat& format)
{
    char size[32];
    std::snprintf(size, sizeof size, "font-size:%d.%dpt", format.halfPoints / 2, format.halfPoints % 2 * 5);
    std::string css = "font-family:" + cssString(format.font) + ";" + size;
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

} // namespace

std::string htmlBody(const std::vector<RichParagraph>& paragraphs)
{
    // Appended in place into room for the text and its usual markup: a long body is not copied again and again.
    std::size_t room = kHead.size() + kTail.size();
    for (const RichParagraph& paragraph : paragraphs) {
        room += 48;
        for (const RichRun& run : paragraph.runs)
            room += run.text.size() + 96;
    }
    std::string html;
    html.reserve(room);
    html += kHead;
    for (const RichParagraph& paragraph : paragraphs) {
        const bool known = paragraph.alignment >= 0 && paragraph.alignment < 4;
        html += kParagraphOpen;
        html += kAlignments[known ? paragraph.alignment : 0];
        html += "\">";
        for (const RichRun& run : paragraph.runs) {
            html += "<span style=\"";
            html += xmlText(style(run.format));
            html += "\">";
            html += xmlText(run.text);
            html += "</span>";
        }
        if (paragraph.runs.empty()) html += "<br>";
        html += kParagraphClose;
    }
    html += kTail;
    return html;
}

std::size_t htmlBodyLeastSize(std::string_view body)
{
    const auto breaks = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    const std::size_t paragraphMarkup =
        kParagraphOpen.size() + std::string_view("left\">").size() + kParagraphClose.size();
    return kHead.size() + kTail.size() + (body.size() - std::min(body.size(), 2 * breaks)) +
           (breaks + 1) * paragraphMarkup;
}

} // namespace mkw::sim::mail
