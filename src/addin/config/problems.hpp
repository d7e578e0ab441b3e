#pragma once
// What is wrong with a configuration file: one problem per fault, with the path of the member it concerns. The
// add-in logs them when it loads a configuration and the administrator's tool prints them, from the same list.

#include "json/errors.hpp"
#include "json/text_position.hpp"
#include <optional>
#include <string>
#include <vector>

namespace mkw::addin {

enum class ProblemSeverity {
    error,   // the add-in cannot use the configuration as written: a section, an entry or a marking fails
    warning, // the add-in goes on, but reads something other than what is written, or ignores it
};

struct ConfigProblem {
    ProblemSeverity severity = ProblemSeverity::error;
    std::string path; // "classifications[2].color"; empty for the file as a whole
    std::string text;
    std::optional<json::TextPosition> position; // where a syntax error was found
};

class ConfigProblems {
public:
    void error(std::string path, std::string text);
    void warning(std::string path, std::string text);
    void add(ConfigProblem problem);

    const std::vector<ConfigProblem>& all() const { return problems_; }
    std::size_t count(ProblemSeverity severity) const;
    bool hasErrors() const { return count(ProblemSeverity::error) > 0; }

private:
    std::vector<ConfigProblem> problems_;
};

// "error" or "warning".
std::string severityName(ProblemSeverity severity);

// The path and the text: "classifications[2].color: unreadable colour "clNoSuchColour"".
std::string problemDetail(const ConfigProblem& problem);

// The detail with the line and column in front when the problem has them: "9:86: not JSON: expected ',' or '}'".
std::string positionedDetail(const ConfigProblem& problem);

// The add-in's log line: "ERROR - Configuration file: " or "WARNING - Configuration file: ", then the detail.
std::string problemLogLine(const ConfigProblem& problem);

// The error of bytes that are no JSON document: why, and where the parser stopped, in lines and characters as an
// editor counts them.
ConfigProblem notJsonProblem(std::string_view fileBytes, const json::ParseError& error);

// Paths of members and elements, as the problems name them.
std::string memberPath(const std::string& parent, std::string_view name);
std::string elementPath(const std::string& parent, std::size_t index);

} // namespace mkw::addin
