/*
 * Splits scenario text into commands with a small hand-written tokenizer. Each physical line
 * counts toward the 1-based line number, including blank and comment lines, so commands and
 * ScenarioError messages name the file's real lines.
 */
#include "host/scenario.hpp"

namespace mkw::host {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

} // namespace

std::vector<ScenarioCommand> parseScenario(std::string_view text)
{
    // Editors that save UTF-8 with its mark put it before the first command.
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    std::vector<ScenarioCommand> commands;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A last line without a newline runs to the end. A trailing newline adds no extra line,
        // because pos then equals the size.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        // CRLF endings lose the carriage return here; otherwise it would fail as a control
        // character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        ScenarioCommand command{lineNo, {}};
        std::size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // "#" starts a comment only at the start of a word; "a#b" is one word.
            if (c == '#') break;
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char q = line[i++];
                    if (q == '"') {
                        // For example, the text "say ""hi""" inside quotes yields say "hi".
                        if (i < line.size() && line[i] == '"') { // a doubled quote stands for one
                            word += '"';
                            ++i;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // A tab inside quotes is rejected too, since it is below 0x20; outside quotes,
                    // a tab separates words.
                    if (static_cast<unsigned char>(q) < 0x20) throw ScenarioError(lineNo, "control character in text");
                    word += q;
                }
                if (!closed) throw ScenarioError(lineNo, "unterminated quote");
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    if (static_cast<unsigned char>(line[i]) < 0x20)
                        throw ScenarioError(lineNo, "control character in text");
                    word += line[i++];
                }
            }
            // No blank is needed after a closing quote: "a"b gives two words, a and b.
            command.words.push_back(std::move(word));
        }
        // A line holding only blanks or a comment yields no command but still advances lineNo.
        if (!command.words.empty()) commands.push_back(std::move(command));
    }
    return commands;
}

} // namespace mkw::host
