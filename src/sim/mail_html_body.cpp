#include "sim/mail_html_body.hpp"

#include "sim/xml_text.hpp"

#include <cstdio>

namespace mkw::sim::mail {

namespace {

const char* const kAlignments[] = {"left", "center", "right", "justify"};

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
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (const RichParagraph& paragraph : paragraphs) {
        const bool known = paragraph.alignment >= 0 && paragraph.alignment < 4;
        html += std::string("<p style=\"margin:0;text-align:") + kAlignments[known ? paragraph.alignment : 0] + "\">";
        for (const RichRun& run : paragraph.runs)
            html += "<span style=\"" + xmlText(style(run.format)) + "\">" + xmlText(run.text) + "</span>";
        if (paragraph.runs.empty()) html += "<br>";
        html += "</p>\n";
    }
    return html + "</body></html>\n";
}

} // namespace mkw::sim::mail
