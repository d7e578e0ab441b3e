// Marking texts from outside: plain-text markings in mail bodies, and the rich document written from any text.
#include "addin/marking_rtf.hpp"
#include "addin/marking_text.hpp"
#include "addin/rel_form.hpp"
#include "addin/text_marking.hpp"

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
    static TRelForm form = [] {
        TRelForm f(format, switches);
        f.addClassification({"RESTRICTED", "", 0xFF, true, "", "RESTRICTED", "", "R", "1", "1"});
        f.addClassification({"SECRET", "", 0xFF, true, "", "secret", "", "S\"", "2", "2"});
        f.addReleaseMarking({"NATO", "", "NATO", "", "XNATO", std::nullopt});
        f.addReleaseMarking({"EU", "", "", "", "X\\EU", std::nullopt});
        return f;
    }();
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mkw::addin::getXJSONFromIISMC(configuredForm(), text);

    mkw::addin::TRichDocument doc;
    doc.setFontName(text.substr(0, 8));
    doc.insert(mkw::addin::replaceLineBreakTags(text));
    const std::string rtf = mkw::addin::toRtf(doc);
    // Every byte of the RTF is ASCII: characters beyond it are escaped.
    for (const char c : rtf) {
        if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
    }
    (void)mkw::addin::utf16Length(text);
    return 0;
}
