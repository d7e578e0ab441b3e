#include "addin/marking/rel_form.hpp"

#include "addin/marking/marking_error.hpp"

using mkw::framework::TControl;

namespace mkw::addin {

TRelForm::TRelForm(TClassificationFormat& format, const TTranslationSwitches& switches, const TVersionControl& version)
    : TForm("RelForm", "Classification & Form"), format_(format), switches_(switches), versionControl_(version)
{
    ClientWidth = 679;
    ClientHeight = 362;
    BorderIcons = true;
    FontName = "Tahoma";
    FontHeight = 11;
    // The controls the user works with, in form order; their state is the model's (controlStates).
    addControl("rgClassifications", "radiogroup").Hint = "Select Classification of Email";
    addControl("clbRelTo", "checklistbox");
    addControl("btnSelectAll", "checkbox").Text = "Select All";
    addControl("eSelectRelTo", "edit");
    TControl& insert = addControl("btnInsert", "button");
    insert.Text = "Insert";
    insert.Hint = "Inserts Release Marker to Email";
    insert.ModalResult = platform::ModalResult::Ok;
    TControl& cancel = addControl("btnCancel", "button");
    cancel.Text = "Cancel";
    cancel.ModalResult = platform::ModalResult::Cancel;
    addControl("clbRelGroup", "checklistbox");
    addControl("reOutput", "memo");
    addControl("Version1", "button").Text = "Version";
    OnShow = [this](TComponent*) { FormShow(); };
}

void TRelForm::clearClassifications()
{
    classifications_.clear();
    itemIndex_ = -1;
}

void TRelForm::addClassification(TClassification classification)
{
    classifications_.push_back(std::move(classification));
}

void TRelForm::clearReleaseMarkings()
{
    releaseMarkings_.clear();
    relChecked_.clear();
    relEnabled_.clear();
    relItemIndex_ = -1;
}

void TRelForm::addReleaseMarking(TReleaseMarking marking)
{
    releaseMarkings_.push_back(std::move(marking));
    relChecked_.push_back(false);
    relEnabled_.push_back(true);
}

void TRelForm::clearReleaseGroups()
{
    releaseGroups_.clear();
    groupChecked_.clear();
}

void TRelForm::addReleaseGroup(TReleaseGroup group)
{
    releaseGroups_.push_back(std::move(group));
    groupChecked_.push_back(false);
}

void TRelForm::selectClassification(int index)
{
    itemIndex_ = (index >= 0 && static_cast<std::size_t>(index) < classifications_.size()) ? index : -1;
}

void TRelForm::uncheckAllReleases()
{
    relChecked_.assign(releaseMarkings_.size(), false);
}

void TRelForm::checkReleaseCodes(const std::vector<std::string>& codes)
{
    for (const auto& code : codes) {
        for (std::size_t i = 0; i < releaseMarkings_.size(); ++i) {
            if (releaseMarkings_[i].xHeaderRelStr == code) relChecked_[i] = true;
        }
    }
}

int TRelForm::requireSelection() const
{
    if (itemIndex_ < 0 || static_cast<std::size_t>(itemIndex_) >= classifications_.size()) {
        throw MarkingError("no classification is selected");
    }
    return itemIndex_;
}

std::vector<std::string> splitReleaseCodes(std::string joined, const std::string& delimiter)
{
    std::vector<std::string> codes;
    while (!joined.empty()) {
        const std::size_t at = delimiter.empty() ? std::string::npos : joined.find(delimiter);
        if (at == std::string::npos) {
            codes.push_back(std::move(joined));
            break;
        }
        codes.push_back(joined.substr(0, at));
        joined.erase(0, at + delimiter.size());
    }
    return codes;
}

} // namespace mkw::addin
