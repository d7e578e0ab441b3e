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

// Every problem is counted; the first kKeptPerSeverity errors and the first kKeptPerSeverity warnings are kept, so
// that a file of a million faulty entries costs what a file of a thousand does, and no number of warnings pushes
// an error out.
class ConfigProblems {
public:
    static constexpr std::size_t kKeptPerSeverity = 1000;

    void error(std::string path, std::string text);
    void warning(std::string path, std::string text);
    void add(ConfigProblem problem);

    // The problems kept, in the order they were found.
    const std::vector<ConfigProblem>& kept() const { return kept_; }
    // All problems of the severity found, kept or not.
    std::size_t count(ProblemSeverity severity) const;
    // The problems found and not kept.
    std::size_t notKept() const
    {
        return count(ProblemSeverity::error) + count(ProblemSeverity::warning) - kept_.size();
    }
    bool hasErrors() const { return count(ProblemSeverity::error) > 0; }

private:
    std::vector<ConfigProblem> kept_;
    std::size_t errors_ = 0;
    std::size_t warnings_ = 0;
};

// "error" or "warning".
std::string severityName(ProblemSeverity severity);

// The path and the text: "classifications[2].color: unreadable colour "clNoSuchColour"".
std::string problemDetail(const ConfigProblem& problem);

// The detail with the line and column in front when the problem has them: "9:86: not JSON: expected ',' or '}'".
std::string positionedDetail(const ConfigProblem& problem);

// What a shortened list leaves out: "N more problems, E of them errors".
std::string moreProblems(std::size_t more, std::size_t moreErrors);

// The add-in's log line: "ERROR - Configuration file: " or "WARNING - Configuration file: ", then the detail.
std::string problemLogLine(const ConfigProblem& problem);

// The error of bytes that are no JSON document: why, and where the parser stopped, in lines and characters as an
// editor counts them.
ConfigProblem notJsonProblem(std::string_view fileBytes, const json::ParseError& error);

// Paths of members and elements, as the problems name them.
std::string memberPath(const std::string& parent, std::string_view name);
std::string elementPath(const std::string& parent, std::size_t index);

} // namespace mkw::addin
