/*
 * Finds what the administrator's tool reports about one configuration file. contentProblems loads
 * the bytes with the add-in's own loader into targets that are thrown away, so the problems it
 * returns are the ones the add-in would find. signatureProblem turns the add-in's signature check
 * into at most one error, and reportLine prints any problem as one line. The two checks are
 * independent: a caller may skip signatureProblem for a file whose bytes hold only its beginning.
 */
#include "tools/config_check.hpp"

#include "addin/config/configuration.hpp"
#include "addin/config/loader.hpp"
#include "addin/ribbon/ribbon_access.hpp"
#include "text/readable_text.hpp"

#include "json/errors.hpp"

namespace mkw::tools {

namespace {

using addin::ConfigProblem;
using addin::ConfigProblems;
using addin::ProblemSeverity;

// Everything a load fills, thrown away afterwards: the tool loads only to learn the problems.
struct ScratchTargets {
    addin::TClassificationFormat format;
    addin::TTranslationSwitches switches;
    addin::TVersionControl version;
    addin::ConfigSettings settings;
    std::string xMarkingName, defaultMarkingXJSON;
    bool useDefaultMarking = false;
    std::vector<std::string> bannedFileTypes;
    addin::NoRibbon ribbon;
    // Declared after format, switches and version because members are built in declaration order:
    // relForm and targets hold references to the members above them, and moving either one up
    // would bind it to members not yet built.
    addin::TRelForm relForm{format, switches, version};
    // Every target of the load is a member of this struct, so nothing outlives the call; the last
    // argument discards whatever text it is given.
    addin::ConfigTargets targets{relForm,
                                 format,
                                 switches,
                                 version,
                                 settings,
                                 xMarkingName,
                                 defaultMarkingXJSON,
                                 useDefaultMarking,
                                 bannedFileTypes,
                                 ribbon,
                                 [](const std::string&) {}};
};

} // namespace

ConfigProblems contentProblems(const ConfigFile& file)
{
    ConfigProblems problems;
    // A file over the limit is not parsed at all, since its bytes hold only the beginning; the
    // empty path marks a problem of the document as a whole rather than of a member.
    if (file.tooLarge) {
        problems.error("", "too large: more than " + std::to_string(addin::kConfigMaxBytes) +
                               " bytes, which the add-in does not read");
        return problems;
    }
    // Each call builds fresh scratch targets, so nothing from an earlier load can reach this one.
    // A json::ParseError becomes a single problem built from the bytes and the error; any other
    // exception leaves the function.
    try {
        ScratchTargets scratch;
        return addin::loadConfigurationBytes(file.bytes, scratch.targets);
    } catch (const json::ParseError& error) {
        problems.add(addin::notJsonProblem(file.bytes, error));
        return problems;
    }
}

// Why a signature does not match: the tool cannot tell a changed file from one signed with other framing texts, but
// it can see whether the default texts were the other ones.
std::string mismatchReason(std::string_view bytes, const addin::SignatureFrame& frame, const std::string& digest)
{
    // A default-built frame carries the default framing texts, the ones compared with the frame
    // given.
    const addin::SignatureFrame defaults;
    const bool givenTexts = frame.prefix != defaults.prefix || frame.suffix != defaults.suffix;
    // Only when other texts were given does a second check with the defaults tell something: a
    // match there means the file is intact and the given texts are the wrong ones.
    if (givenTexts && addin::verifyConfigSignature(bytes, defaults))
        return "does not match with the framing texts given: the file was signed with the default ones";
    // The digest quoted is the one computed with the frame given, the value the signature would
    // need for these texts.
    return std::string("does not match with ") +
           (givenTexts ? "the framing texts given" : "the default framing texts") +
           ": the file was changed after it was signed, or signed with other framing texts (its digest with these "
           "framing texts is " +
           digest + ")";
}

std::optional<ConfigProblem> signatureProblem(std::string_view bytes, const addin::SignatureFrame& frame)
{
    // check.expected holds the digest the file should carry with this frame; both errors quote it
    // so the administrator can compare.
    const auto check = addin::checkConfigBytes(bytes, frame);
    switch (check.outcome) {
    case addin::ConfigCheck::Valid:
    case addin::ConfigCheck::NotJson:          // reported as a content problem
    case addin::ConfigCheck::NoVersionControl: // reported as a missing section
        return std::nullopt;
    case addin::ConfigCheck::NoSignature:
        return ConfigProblem{ProblemSeverity::error, "version_control.signature",
                             "missing: the file is not signed (its digest is " + check.expected + ")", std::nullopt};
    case addin::ConfigCheck::SignatureMismatch:
        return ConfigProblem{ProblemSeverity::error, "version_control.signature",
                             mismatchReason(bytes, frame, check.expected), std::nullopt};
    }
    // Reached only for an outcome value outside the cases above, which yields no problem.
    return std::nullopt;
}

std::string reportLine(const std::string& file, const ConfigProblem& problem)
{
    std::string where = file;
    if (problem.position)
        where += ":" + std::to_string(problem.position->line) + ":" + std::to_string(problem.position->column);
    // The whole line, file name included, goes through readableText, not only the parts quoted
    // from the file.
    return text::readableText(where + ": " + addin::severityName(problem.severity) + ": " +
                              addin::problemDetail(problem));
}

} // namespace mkw::tools
