#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::host {

// One command of a scenario file: its line number and its words (quotes and escapes resolved).
struct ScenarioCommand {
    std::size_t line = 0;
    std::vector<std::string> words;
};

class ScenarioError : public std::runtime_error {
public:
    ScenarioError(std::size_t line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line)
    {
    }
    std::size_t line() const { return line_; }

private:
    std::size_t line_;
};

// Splits a scenario text into commands (a UTF-8 mark before the first line is skipped): one per non-empty line; words
// are separated by blanks or tabs; a word in double quotes may hold blanks, and a doubled quote ("") stands for one
// quote; backslashes are plain characters, as in registry paths. "#" outside quotes starts a comment. Raises
// ScenarioError for an unterminated quote or a control character.
std::vector<ScenarioCommand> parseScenario(std::string_view text);

} // namespace mkw::host
