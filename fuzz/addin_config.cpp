// The configuration's readers over hostile bytes: the well-formedness and signature check, the section loader with
// its colour texts and arrays, and the location shown in the log.
#include "addin/config/colour_text.hpp"
#include "addin/config/loader.hpp"
#include "addin/config/location.hpp"
#include "addin/config/signature.hpp"
#include "addin/marking/classification_format.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/version_control.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NullRibbon final : public mkw::addin::RibbonAccess {
public:
    void setVisible(std::string_view, bool) override {}
    void setTag(std::string_view, int) override {}
    void setCaption(std::string_view, const std::string&) override {}
    void setDescription(std::string_view, const std::string&) override {}
    void setHandler(std::string_view, std::string_view) override {}
};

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
    NullRibbon ribbon;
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
                          [](const std::string&) {}};
    loadConfigurationBytes(bytes, targets);
    // Whatever loaded, the dialog's lists stay in step with their controls.
    for (const auto& marking : relForm.releaseMarkings())
        if (marking.relAs && marking.relAs->size() < relForm.classifications().size()) __builtin_trap();
    return 0;
}
