/*
 * Collects a configuration's problems and turns them into the texts shown for them. ConfigProblems
 * counts every problem by severity but keeps only the first kKeptPerSeverity of each, in the order
 * added. error and warning are shorthands for add without a position. The free functions format
 * one problem: problemDetail joins path and text, positionedDetail and problemLogLine put a
 * position or a severity lead in front, and memberPath and elementPath build the paths the
 * problems name.
 */
#include "addin/config/problems.hpp"

#include "json/text_decoding.hpp"

namespace mkw::addin {

void ConfigProblems::error(std::string path, std::string text)
{
    add({ProblemSeverity::error, std::move(path), std::move(text), std::nullopt});
}

void ConfigProblems::warning(std::string path, std::string text)
{
    add({ProblemSeverity::warning, std::move(path), std::move(text), std::nullopt});
}

void ConfigProblems::add(ConfigProblem problem)
{
    std::size_t& found = problem.severity == ProblemSeverity::error ? errors_ : warnings_;
    // The counter rises before the test, so with a limit of 1000 the thousandth error is kept and
    // the 1001st is only counted.
    if (++found <= kKeptPerSeverity) kept_.push_back(std::move(problem));
}

std::size_t ConfigProblems::count(ProblemSeverity severity) const
{
    return severity == ProblemSeverity::error ? errors_ : warnings_;
}

std::string severityName(ProblemSeverity severity)
{
    return severity == ProblemSeverity::error ? "error" : "warning";
}

std::string problemDetail(const ConfigProblem& problem)
{
    // An empty path stands for the whole file, so no ": " is put in front of the text.
    return problem.path.empty() ? problem.text : problem.path + ": " + problem.text;
}

std::string positionedDetail(const ConfigProblem& problem)
{
    if (!problem.position) return problemDetail(problem);
    return std::to_string(problem.position->line) + ":" + std::to_string(problem.position->column) + ": " +
           problemDetail(problem);
}

std::string moreProblems(std::size_t more, std::size_t moreErrors)
{
    return std::to_string(more) + " more problems, " + std::to_string(moreErrors) + " of them errors";
}

std::string problemLogLine(const ConfigProblem& problem)
{
    const char* lead = problem.severity == ProblemSeverity::error ? "ERROR - " : "WARNING - ";
    return lead + std::string("Configuration file: ") + problemDetail(problem);
}

ConfigProblem notJsonProblem(std::string_view fileBytes, const json::ParseError& error)
{
    // The parser's offset is turned into a line and column over the text decoded from the file's
    // bytes.
    return {ProblemSeverity::error, "", "not JSON: " + error.reason(),
            json::text_position(json::decode_text_file(fileBytes), error.offset())};
}

std::string memberPath(const std::string& parent, std::string_view name)
{
    // A top-level member gets no leading dot: memberPath("", "quickSelect") is "quickSelect", and
    // memberPath("quickSelect[3]", "marking") is "quickSelect[3].marking".
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

std::string elementPath(const std::string& parent, std::size_t index)
{
    return parent + "[" + std::to_string(index) + "]";
}

} // namespace mkw::addin
