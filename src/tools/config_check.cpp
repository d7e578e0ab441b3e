#include "tools/config_check.hpp"

#include "addin/config/configuration.hpp"
#include "addin/config/loader.hpp"
#include "addin/ribbon/ribbon_access.hpp"

#include "json/errors.hpp"
#include "json/text_decoding.hpp"
#include "json/text_position.hpp"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    addin::TRelForm relForm{format, switches, version};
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

[[noreturn]] void cannotRead(const std::filesystem::path& file, int error)
{
    throw json::FileError("cannot read " + file.string() + ": " + std::strerror(error));
}

} // namespace

ConfigFile readConfigFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) cannotRead(file, errno);
    ConfigFile read;
    struct stat status {};
    int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
    char buffer[65536];
    while (error == 0 && !read.tooLarge) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        read.tooLarge = read.bytes.size() > addin::kConfigMaxBytes;
    }
    ::close(fd);
    if (error != 0) cannotRead(file, error);
    return read;
}

ConfigProblems contentProblems(const ConfigFile& file)
{
    ConfigProblems problems;
    if (file.tooLarge) {
        problems.error("", "too large: more than " + std::to_string(addin::kConfigMaxBytes) +
                               " bytes, which the add-in does not read");
        return problems;
    }
    try {
        ScratchTargets scratch;
        return addin::loadConfigurationBytes(file.bytes, scratch.targets);
    } catch (const json::ParseError& error) {
        const auto position = json::text_position(json::decode_text_file(file.bytes), error.offset());
        problems.add({ProblemSeverity::error, "", "not JSON: " + error.reason(), position});
        return problems;
    }
}

std::optional<ConfigProblem> signatureProblem(std::string_view bytes, const addin::SignatureFrame& frame)
{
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
                             "does not match: the file was changed after it was signed (its digest is " +
                                 check.expected + ")",
                             std::nullopt};
    }
    return std::nullopt;
}

std::string reportLine(const std::string& file, const ConfigProblem& problem)
{
    std::string where = file;
    if (problem.position)
        where += ":" + std::to_string(problem.position->line) + ":" + std::to_string(problem.position->column);
    return where + ": " + addin::severityName(problem.severity) + ": " + addin::problemDetail(problem);
}

} // namespace mkw::tools
