/*
 * Applies a read marking to the dialog. The classification is chosen by a case-insensitive code
 * match, every release is unchecked, and then the matching codes are checked. A recognised app
 * value is copied to the formatting record as a host name.
 */
#include "addin/marking_selection.hpp"

#include "addin/marking_json.hpp"
#include "addin/marking_text.hpp"
#include "addin/rel_form.hpp"

namespace mkw::addin {

void setRelFormFromMarking(TRelForm& form, const TMarkingJsonRead& marking)
{
    const auto& classes = form.classifications();
    int selected = classes.empty() ? -1 : 0;
    // A named class that matches nothing leaves -1, so no classification is selected; an empty one
    // keeps the first.
    if (!marking.xClass.empty()) {
        selected = -1;
        for (std::size_t k = 0; k < classes.size(); ++k) {
            if (equalsIgnoreCase(classes[k].xHeaderClassStr, marking.xClass)) {
                selected = static_cast<int>(k);
                break;
            }
        }
    }
    form.selectClassification(selected);
    form.uncheckAllReleases();
    // Without a release array the host is not taken over either.
    if (!marking.xRel) return;

    const auto& releases = form.releaseMarkings();
    // Unknown or repeated codes are harmless: each code checks at most its first matching entry.
    for (const auto& code : *marking.xRel) {
        for (std::size_t i = 0; i < releases.size(); ++i) {
            if (equalsIgnoreCase(releases[i].xHeaderRelStr, code)) {
                form.setRelChecked(i, true);
                break;
            }
        }
    }
    if (std::string host = hostForAppValue(marking.app); !host.empty()) form.classificationFormat().app = host;
}

} // namespace mkw::addin
