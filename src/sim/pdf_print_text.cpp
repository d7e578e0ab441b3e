/*
 * Turns the three simulated document kinds into the plain lines a printout shows: Word section
 * headers, main text and footers; Excel sheet names between their centre header and footer; and
 * PowerPoint shape text. Every story is split into non-empty paragraphs by one helper, and a small
 * scanner expands Excel header codes before that split.
 */
#include "sim/pdf_print_text.hpp"

#include "text/ascii_case.hpp"

namespace mkw::sim {

namespace {

// The paragraphs of a story's text (paragraph marks and line breaks end a line), without empty ones.
void appendParagraphs(std::vector<std::string>& lines, const std::string& text)
{
    std::string line;
    // The appended '\r' flushes the last paragraph even when the text has no closing mark; '\x0b',
    // a line break, ends a line the same way.
    for (const char c : text + '\r') {
        if (c != '\r' && c != '\x0b') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::vector<std::string> printedLines(word::Document& document)
{
    std::vector<std::string> lines;
    for (int section = 1; section <= document.sectionCount(); ++section) {
        appendParagraphs(lines, document.header(section, 1).text());
        // The main story goes in once, between the first section's header and footer; later
        // sections add only their header and footer.
        if (section == 1) appendParagraphs(lines, document.mainStory().text());
        appendParagraphs(lines, document.footer(section, 1).text());
    }
    return lines;
}

std::vector<std::string> printedLines(const excel::Workbook& workbook)
{
    struct Page {
        std::string name;
        const excel::PageSetup& setup;
    };
    std::vector<Page> pages;
    for (const auto& sheet : workbook.sheets)
        pages.push_back({sheet->Name(), sheet->pageSetup()});
    // Worksheets come before chart sheets, and the page numbers and page count run over both, so a
    // workbook with 2 sheets and 1 chart prints the chart as page 3 of 3.
    for (const auto& chart : workbook.chartSheets)
        pages.push_back({chart->name, chart->pageSetup});
    std::vector<std::string> lines;
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        const Page& page = pages[static_cast<std::size_t>(i)];
        appendParagraphs(lines, printedHeaderText(page.setup.centerHeader(), i + 1, count, page.name, workbook.Name()));
        lines.push_back(page.name);
        appendParagraphs(lines, printedHeaderText(page.setup.centerFooter(), i + 1, count, page.name, workbook.Name()));
    }
    return lines;
}

std::vector<std::string> printedLines(const powerpoint::Presentation& presentation)
{
    std::vector<std::string> lines;
    for (const auto& slide : presentation.slides)
        for (const auto& shape : slide->shapes->items)
            if (shape->textFrame) appendParagraphs(lines, shape->textFrame->store->text());
    return lines;
}

std::string printedHeaderText(const std::string& codes, int page, int pages, const std::string& sheet,
                              const std::string& workbook)
{
    std::string text;
    for (std::size_t i = 0; i < codes.size();) {
        // A lone '&' at the end has no code after it and prints as itself.
        if (codes[i] != '&' || i + 1 == codes.size()) {
            text += codes[i++];
            continue;
        }
        const char code = codes[i + 1];
        i += 2;
        // Codes match in either case, so "&p" prints the page number just as "&P" does.
        switch (text::asciiUpper(code)) {
        case '&':
            text += '&';
            break;
        case 'P':
            text += std::to_string(page);
            break;
        case 'N':
            text += std::to_string(pages);
            break;
        case 'A':
            text += sheet;
            break;
        case 'F':
            text += workbook;
            break;
        case '"': // a font name and style, up to the closing quote
            // Skips past the closing quote; a name that is never closed takes up the rest of the
            // codes.
            while (i < codes.size() && codes[i++] != '"') {
            }
            break;
        case 'K': // a colour: six hexadecimal digits
            // At most six hexadecimal digits are skipped, so in "&KFF0000AB" the "AB" prints.
            for (int digits = 0; digits < 6 && i < codes.size() && isHexDigit(codes[i]); ++digits)
                ++i;
            break;
        default:
            // A font size follows as digits; every other code (styles, sections, date, time, path, picture) prints
            // nothing.
            if (std::isdigit(static_cast<unsigned char>(code)))
                while (i < codes.size() && std::isdigit(static_cast<unsigned char>(codes[i])))
                    ++i;
        }
    }
    return text;
}

} // namespace mkw::sim
