// Selecting a marking in the dialog from its stored codes.

#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

namespace mkw::addin {

void TRelForm::setRelForm(const std::string& xClass, const std::vector<std::string>& xRel)
{
    // A code that matches no classification falls back to the last one. With no classifications
    // configured, found stays -1.
    int found = static_cast<int>(classifications_.size()) - 1;
    for (std::size_t k = 0; k < classifications_.size(); ++k) {
        if (equalsIgnoreCase(classifications_[k].xHeaderClassStr, xClass)) {
            found = static_cast<int>(k);
            break;
        }
    }
    selectClassification(found);
    // Clearing first means that only the given codes end up checked.
    uncheckAllReleases();
    checkReleaseCodes(xRel);
}

void TRelForm::setRelForm(const std::string& xClass, const std::string& xRel)
{
    setRelForm(xClass, splitReleaseCodes(xRel, xHeaderRelStrDel));
}

} // namespace mkw::addin
