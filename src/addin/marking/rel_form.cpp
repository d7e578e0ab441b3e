/*
 * Builds the classification dialog's control tree and keeps the state lists behind it. Each
 * release marking has its checked and enabled flags at the same index in relChecked_ and
 * relEnabled_, and each group its flag in groupChecked_. The add and clear methods keep those
 * lists as long as the ones they shadow. The selection is an index into classifications, -1 for
 * none.
 */
#include "addin/marking/rel_form.hpp"

#include "addin/marking/marking_error.hpp"

using mkw::framework::TControl;

namespace mkw::addin {

namespace {

// Sets the common layout properties in one call and returns the control for any further settings.
TControl& place(TControl& control, const char* align, int left, int top, int width, int height,
                const char* caption = "")
{
    control.Align = align;
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
    control.Text = caption;
    return control;
}

} // namespace

TRelForm::TRelForm(TClassificationFormat& format, const TTranslationSwitches& switches, const TVersionControl& version)
    : TForm("RelForm", "Classification & Form"), format_(format), switches_(switches), versionControl_(version)
{
    ClientWidth = 679;
    ClientHeight = 362;
    BorderIcons = true;
    FontName = "Tahoma";
    FontHeight = 11;
    // The controls in form order; the state of those the user works with is the model's (controlStates). Positions
    // inside a group box are relative to it.
    TControl& classes = place(addControl("GroupBox1", "groupbox"), "left", 0, 0, 241, 298, "CLASSIFICATION");
    classes.Hint = "Select Classification of Email";
    addControl("rgClassifications", "radiogroup").Align = "client";
    place(addControl("GroupBox2", "groupbox"), "left", 0, 0, 272, 298, "RELEASABLE TO");
    addControl("clbRelTo", "checklistbox").Align = "client";
    place(addControl("GroupBox3", "groupbox"), "bottom", 0, 0, 679, 49);
    place(addControl("gbFilter", "groupbox"), "", 249, 4, 136, 40, "Filter");
    place(addControl("btnSelectAll", "checkbox"), "", 8, 15, 62, 17, "Select All");
    place(addControl("eSelectRelTo", "edit"), "", 76, 13, 53, 21);
    place(addControl("gbAction", "groupbox"), "", 5, 4, 108, 40, "Action");
    TControl& insert = place(addControl("btnInsert", "button"), "", 5, 13, 40, 21, "Insert");
    insert.Hint = "Inserts Release Marker to Email";
    insert.ModalResult = platform::ModalResult::Ok;
    place(addControl("btnCancel", "button"), "", 58, 13, 40, 21, "Cancel").ModalResult = platform::ModalResult::Cancel;
    place(addControl("GroupBox4", "groupbox"), "client", 0, 0, 160, 298, "RELEASE GROUP");
    addControl("clbRelGroup", "checklistbox").Align = "client";
    place(addControl("reOutput", "memo"), "bottom", 0, 0, 679, 15);
    addControl("Version1", "button").Text = "Version";
    // The handler captures this, so the form must stay at its address while the window can raise
    // OnShow.
    OnShow = [this](TComponent*) { FormShow(); };
}

void TRelForm::clearClassifications()
{
    classifications_.clear();
    // The selection is dropped with the list, since its index would point at nothing.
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
    // The highlighted entry is reset because the list it indexed is gone.
    relItemIndex_ = -1;
}

void TRelForm::addReleaseMarking(TReleaseMarking marking)
{
    releaseMarkings_.push_back(std::move(marking));
    // A new entry starts unchecked and enabled, keeping the three lists the same length.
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
    // For example, with three classifications, 3 or -2 becomes -1.
    itemIndex_ = (index >= 0 && static_cast<std::size_t>(index) < classifications_.size()) ? index : -1;
}

void TRelForm::uncheckAllReleases()
{
    // assign also resizes the flags to the current number of entries.
    relChecked_.assign(releaseMarkings_.size(), false);
}

void TRelForm::checkReleaseCodes(const std::vector<std::string>& codes)
{
    for (const auto& code : codes) {
        for (std::size_t i = 0; i < releaseMarkings_.size(); ++i) {
            // The comparison is exact and case-sensitive; every matching entry is checked, and no
            // check is removed.
            if (releaseMarkings_[i].xHeaderRelStr == code) relChecked_[i] = true;
        }
    }
}

int TRelForm::requireSelection() const
{
    // Yields an index that can be used directly in classifications_.
    if (itemIndex_ < 0 || static_cast<std::size_t>(itemIndex_) >= classifications_.size()) {
        throw MarkingError("no classification is selected");
    }
    return itemIndex_;
}

std::vector<std::string> splitReleaseCodes(std::string joined, const std::string& delimiter)
{
    std::vector<std::string> codes;
    // For example, "A;B" gives A and B, "A;;B" gives A, "" and B, and "A;" gives only A, because
    // the loop ends once the rest is empty.
    while (!joined.empty()) {
        // An empty delimiter would be found at 0 every time; treating it as absent keeps the whole
        // text as one code and ends the loop.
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
