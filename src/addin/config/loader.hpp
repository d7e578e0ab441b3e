#pragma once
// Loading a verified configuration, section by section, into the dialog's lists, the formatting and version records,
// the module settings and the ribbon. Each section is read inside its own guard: a missing or faulty section is
// reported and the others still load. Every problem of the file is found beside, with the path of its member.

#include "addin/config/problems.hpp"
#include "addin/config/settings.hpp"
#include "addin/marking/classification_format.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/version_control.hpp"
#include "addin/ribbon/ribbon_access.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::addin {

struct ConfigTargets {
    TRelForm& relForm;
    TClassificationFormat& format;
    TTranslationSwitches& switches;
    TVersionControl& version;
    ConfigSettings& settings;
    std::string& xMarkingName;
    std::string& defaultMarkingXJSON;
    bool& useDefaultMarking;
    std::vector<std::string>& bannedFileTypes; // upper case
    RibbonAccess& ribbon;
    std::function<void(const std::string& message)> notify; // logAndShowTip
};

// A failure inside a section: a required member that is missing or unreadable.
class ConfigSectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the configuration from the verified bytes of the local copy, and returns every problem found in it, errors and
// warnings, each with the path of its member: the section notices say which sections failed, the problems say why.
// The administrator's tool runs the same over a file, so the add-in and the tool report alike. Throws
// json::ParseError for bytes that are not a JSON document.
ConfigProblems loadConfigurationBytes(std::string_view verifiedBytes, ConfigTargets& targets);

} // namespace mkw::addin
