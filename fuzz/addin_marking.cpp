// Marking texts from outside: stored marking JSON texts, plain-text markings in mail bodies, and the rich document
// written from any text.
#include "addin/marking/adopted_marking.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_rtf.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/marking/text_marking_parser.hpp"

#include "json/errors.hpp"
#include "json/unicode.hpp"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

mkw::addin::TRelForm& configuredForm()
{
    using namespace mkw::addin;
    static TClassificationFormat format;
    static TTranslationSwitches switches;
    static TVersionControl version;
    static TRelForm form(format, switches, version);
    static const bool filled = [] {
        form.addClassification({"RESTRICTED", "", 0xFF, true, "", "RESTRICTED", "", "R", "1", "1"});
        form.addClassification({"SECRET", "", 0xFF, true, "", "secret", "", "S\"", "2", "2"});
        form.addReleaseMarking({"NATO", "", "NATO", "", "XNATO", std::nullopt});
        form.addReleaseMarking({"EU", "", "", "", "X\\EU", std::nullopt});
        return true;
    }();
    (void)filled;
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto& form = configuredForm();
    mkw::addin::getXJSONFromIISMC(form, text);

    (void)mkw::addin::getClassLevel(form, text);
    try {
        mkw::addin::setRelFormFromXJSONStr(form, text);
        (void)mkw::addin::setAppInXJSONStr(text, mkw::addin::TApp::Outlook);
        if (form.classificationIndex() >= 0) {
            // What the dialog writes from any selection reads back to that selection.
            const std::string written = form.getXJSONStrFromRelForm();
            const int selected = form.classificationIndex();
            mkw::addin::setRelFormFromXJSONStr(form, written);
            if (form.classificationIndex() != selected &&
                form.classifications()[selected].xHeaderClassStr !=
                    form.classifications()[form.classificationIndex()].xHeaderClassStr) {
                __builtin_trap();
            }
        }
    } catch (const mkw::json::ParseError&) {
    }

    try {
        // A marking taken over keeps only what its composition shows: taken over again, it stays as it is.
        const auto adopted = mkw::addin::adoptMarkingJson(form, text);
        const auto again = mkw::addin::adoptMarkingJson(form, adopted.xjson);
        if (again.xjson != adopted.xjson || !again.dropped.empty()) __builtin_trap();
    } catch (const mkw::json::ParseError&) {
    } catch (const mkw::addin::MarkingError&) {
    }
    if (!mkw::addin::equalsIgnoreCase(text, text)) __builtin_trap();

    mkw::addin::TRichDocument doc;
    doc.setFontName(text.substr(0, 8));
    doc.insert(mkw::addin::replaceLineBreakTags(text));
    const std::string rtf = mkw::addin::toRtf(doc);
    // Every byte of the RTF is ASCII: characters beyond it are escaped.
    for (const char c : rtf) {
        if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
    }
    (void)mkw::json::utf16_length(text);
    return 0;
}
