#pragma once
// Everything a configuration load fills, held together for the tests.

#include "addin/config/loader.hpp"

#include <functional>
#include <string>
#include <vector>

namespace mkw::test {

using namespace mkw::addin;

struct ConfigState {
    TClassificationFormat format;
    TTranslationSwitches switches;
    TVersionControl version;
    ConfigSettings settings;
    std::string xMarkingName;
    std::string defaultMarkingXJSON;
    bool useDefaultMarking = false;
    std::vector<std::string> bannedFileTypes;
    TRelForm relForm{format, switches, version};

    ConfigTargets targetsWith(RibbonAccess& ribbon, std::function<void(const std::string&)> notify)
    {
        return {
            relForm,           format,          switches, version,          settings, xMarkingName, defaultMarkingXJSON,
            useDefaultMarking, bannedFileTypes, ribbon,   std::move(notify)};
    }
};

} // namespace mkw::test
