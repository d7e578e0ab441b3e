// The configuration's readers over hostile bytes: the well-formedness and signature check, the section loader with
// its colour texts and arrays and the problems it reports, and the location shown in the log.
#include "addin/config/colour_text.hpp"
#include "addin/config/loader.hpp"
#include "addin/config/location.hpp"
#include "addin/config/signature.hpp"
#include "addin/marking/classification_format.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/version_control.hpp"
#include "addin/ribbon/ribbon_access.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The section key of a notice "ERROR - Configuration File has not defined the "NAME" section".
std::string noticedSection(const std::string& notice)
{
    const auto open = notice.find('"');
    std::string name = notice.substr(open + 1, notice.rfind('"') - open - 1);
    if (name == "excel_document_control") return "excel_control";
    if (name == "powerPoint_document_control") return "powerPoint_control";
    return name;
}

bool explained(const std::string& section, const mkw::addin::ConfigProblems& problems)
{
    for (const auto& p : problems.kept()) {
        if (p.severity != mkw::addin::ProblemSeverity::error) continue;
        if (p.path.empty() || p.path == section || p.path.starts_with(section + ".") ||
            p.path.starts_with(section + "["))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace mkw::addin;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    parseColourText(bytes.substr(0, 64));
    redactLocation(bytes.substr(0, 256));

    const auto check = checkConfigBytes(bytes, SignatureFrame{});
    if (check.outcome == ConfigCheck::NotJson) return 0;

    TClassificationFormat format;
    TTranslationSwitches switches;
    TVersionControl version;
    ConfigSettings settings;
    std::string xMarkingName, defaultMarking;
    bool useDefault = false;
    std::vector<std::string> banned;
    mkw::addin::NoRibbon ribbon;
    std::vector<std::string> notices;
    TRelForm relForm(format, switches, version);
    ConfigTargets targets{relForm,
                          format,
                          switches,
                          version,
                          settings,
                          xMarkingName,
                          defaultMarking,
                          useDefault,
                          banned,
                          ribbon,
                          [&notices](const std::string& message) { notices.push_back(message); }};
    const ConfigProblems problems = loadConfigurationBytes(bytes, targets);
    // Every section the loader gives up on has an error that says why, at or under the section's path (among the
    // errors kept, when none was left out).
    if (problems.count(ProblemSeverity::error) > ConfigProblems::kKeptPerSeverity) return 0;
    for (const auto& notice : notices)
        if (!explained(noticedSection(notice), problems)) __builtin_trap();
    return 0;
}
