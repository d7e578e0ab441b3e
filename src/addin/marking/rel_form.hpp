#pragma once
// The classification dialog's marking data: the lists the configuration fills, the state of its controls, and the
// results of the last composition. Composition runs on this object whether or not the dialog is shown.

#include "addin/marking/classification_format.hpp"
#include "addin/marking/marking_rtf.hpp"
#include "addin/marking/version_control.hpp"
#include "framework/form.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mkw::platform {
class TextRange;
}

namespace mkw::addin {

// One classification, with every field the configuration gives it (the parallel lists of the dialog).
struct TClassification {
    std::string name; // the radio button's caption
    std::string hint; // the description, shown on hover
    TColor color = 0; // the configured colour text, already converted; also the caption's font colour
    bool enabled = false;
    std::string addClassStr;
    std::string transClasStr;
    std::string transClasStr2;
    std::string xHeaderClassStr;
    std::string classLevel; // decimal text
    std::string sensitivityLevelStr;
};

// One release ("REL TO") entry.
struct TReleaseMarking {
    std::string name; // the check list item
    std::string clbRelToHints;
    std::string transRelStr;
    std::string transRelStr2;
    std::string xHeaderRelStr;
    // Release-as mode only: the "as" text of each classification, by classification index.
    std::optional<std::vector<std::string>> relAs;
};

// One release group: a one-shot command that checks the entries of its codes.
struct TReleaseGroup {
    std::string name; // the check list item
    std::string clbRelGroupHints;
    std::vector<std::string> groupSelectXRel; // the header codes of the group's entries, in order
};

// The pieces of a composed marking, before "<BR>" replacement.
struct TMarkingPieces {
    std::string bcs; // before the classification
    std::string cs;  // the classification line, additional classification included
    std::string acs; // the additional classification part
    std::string rs;  // the release list
    std::string ts;  // the first translation line
    std::string ts2; // the second translation line
    TColor co = 0;   // the selected classification's colour
};

// The classification dialog. Its window is a model (framework::TForm): the scripted user drives it through the
// controls rgClassifications, clbRelTo, clbRelGroup, eSelectRelTo, btnSelectAll, btnInsert, btnCancel, reOutput
// (pressing it is a double click) and Version1; the group boxes around them (GroupBox1 to GroupBox4, gbFilter,
// gbAction) carry their captions and GroupBox1 the dialog's hint.
class TRelForm : public framework::TForm {
public:
    // The module's formatting record, translation switches and configuration version; they outlive the form.
    TRelForm(TClassificationFormat& format, const TTranslationSwitches& switches, const TVersionControl& version);

    // ---- Lists, filled by the configuration loader. Each add checks the whole element first. ----
    void clearClassifications();
    void addClassification(TClassification classification);
    void clearReleaseMarkings();
    // An "as" list may hold fewer texts than there are classifications: composition reports a missing one.
    void addReleaseMarking(TReleaseMarking marking);
    void clearReleaseGroups();
    void addReleaseGroup(TReleaseGroup group);

    const std::vector<TClassification>& classifications() const { return classifications_; }
    const std::vector<TReleaseMarking>& releaseMarkings() const { return releaseMarkings_; }
    const std::vector<TReleaseGroup>& releaseGroups() const { return releaseGroups_; }

    std::string xHeaderRelStrDel;

    TClassificationFormat& classificationFormat() { return format_; }
    const TClassificationFormat& classificationFormat() const { return format_; }
    const TTranslationSwitches& translationSwitches() const { return switches_; }

    // ---- Control state. ----
    int classificationIndex() const { return itemIndex_; } // rgClassifications' selected index, -1 for none
    void selectClassification(int index);                  // out-of-range indexes select none
    bool relChecked(std::size_t i) const { return relChecked_.at(i); }
    void setRelChecked(std::size_t i, bool checked) { relChecked_.at(i) = checked; }
    void uncheckAllReleases();
    bool relEnabled(std::size_t i) const { return relEnabled_.at(i); }
    bool groupChecked(std::size_t g) const { return groupChecked_.at(g); }
    void setGroupChecked(std::size_t g, bool checked) { groupChecked_.at(g) = checked; }
    // Checks every release entry whose code is exactly equal to one of the codes.
    void checkReleaseCodes(const std::vector<std::string>& codes);

    // The release filter (eSelectRelTo) and its search. Changing the text runs eSelectRelToChange.
    const std::string& filterText() const { return filterText_; }
    void setFilterText(std::string text);
    int relItemIndex() const { return relItemIndex_; } // highlighted release entry, -1 for none
    int searchIndexRelTo = 0;

    // ---- Composition (results of the last successful one). ----
    const TMarkingPieces& pieces() const { return pieces_; }
    const TRichDocument& reOutput() const { return reOutput_; }
    std::string markingStr;
    std::string xMarkingStr;

    // Computes the pieces of the current selection; commits them and empties the filter.
    const TMarkingPieces& buildMarkingStrings();
    // Composes the rich marking from the current pieces; returns its plain text.
    std::string buildMarkingRTF_Str();
    // The whole composition: pieces, rich marking, markingStr and xMarkingStr. Nothing is committed when any step
    // fails (MarkingError).
    std::string buildMarking();
    // Writes the marking of the current pieces, formatted, into a presentation text range.
    void buildMarkingTextRange(platform::TextRange& tr) const;
    // Writes reOutput as RTF to the file, readable by the user alone; raises MarkingFileError when it cannot. The
    // hosts insert the marking through a MarkingRtfFile, which calls this.
    void saveRTFFile(const std::filesystem::path& file) const;

    // ---- Marking JSON text. ----
    std::string getXJSONStrFromRelForm() const;
    std::string relMarkingsToXJSONStr() const;

    // ---- Selection from stored markings. ----
    // Selects the first classification whose code equals xClass ignoring case (the last one when none does) and
    // checks exactly the entries of the codes.
    void setRelForm(const std::string& xClass, const std::vector<std::string>& xRel);
    // The same with the codes joined by xHeaderRelStrDel, as stored texts carry them.
    void setRelForm(const std::string& xClass, const std::string& xRel);

    // ---- The dialog (window state and event handlers). ----
    enum class TLayout { full, compact };
    enum class TCheckState { unchecked, checked, grayed };
    TLayout layout() const { return layout_; }
    bool sizeable() const { return BorderStyle == "sizeable"; }
    bool menuItemsVisible() const { return layout_ == TLayout::full; }
    // The compact layout shows the classification column, the output line and the Action box only.
    void setCompactLayout();
    int reOutputWidth() const { return ClientWidth; }
    int reOutputHeight() const { return reOutputHeight_; }
    const std::string& clbRelToHint() const { return clbRelToHint_; }
    const std::string& clbRelGroupHint() const { return clbRelGroupHint_; }
    TCheckState btnSelectAllState() const { return btnSelectAllState_; }
    void setBtnSelectAllState(TCheckState state) { btnSelectAllState_ = state; }
    // Insert needs a chosen classification.
    bool btnInsertEnabled() const { return classificationIndex() >= 0; }

    // The dialog's two message boxes: a plain one, and the Version box (information, OK and Cancel).
    enum class TMessageKind { plain, informationOkCancel };

    void FormCreate();
    void FormShow();
    void rgClassificationsClick();
    void btnSelectAllClick();
    // Returns false, and changes nothing, when no classification is chosen.
    bool btnInsertClick();
    void Version1Click();
    void reOutputResizeRequest(int requestedHeight);
    void clbRelGroupClickCheck();
    // The item under the mouse, or -1 when the position holds none.
    void clbRelToMouseDown(int item);
    void clbRelGroupMouseDown(int item);
    void eSelectRelToChange();
    void eSelectRelToKeyPress(char key);

    // What a user does, each followed by the events the window raises. A disabled classification or release
    // entry cannot be changed by the user; each returns false when the step cannot be done.
    bool clickClassification(int k);
    bool clickRelTo(std::size_t i); // toggles the entry's check box
    bool clickRelGroup(std::size_t g);
    void typeInFilter(const std::string& keys); // key by key, at most 10 characters in the field
    void pressEnterInFilter();
    void clickSelectAll();
    bool clickInsert(); // closes with OK
    void clickCancel(); // closes with Cancel
    bool doubleClickOutput();

    // platform::FormModel: the controls' state from the model, and the user's actions on them. An action the user
    // cannot take (a disabled classification or entry, Insert without a classification) raises
    // std::invalid_argument.
    std::vector<platform::FormControlState> controlStates() const override;
    void select(const std::string& control, int index) override;
    void check(const std::string& control, int index, bool checked) override;
    void type(const std::string& control, const std::string& text) override;
    void press(const std::string& control) override;

private:
    void message(TMessageKind kind, const std::string& text);
    void showPreview();
    void replaceOutput(TRichDocument doc);
    void requestOutputSize();

    void commitFilterText(std::string text);
    int requireSelection() const;
    // Raises std::invalid_argument for a control the current layout does not show.
    void requireVisible(const std::string& control) const;

    TClassificationFormat& format_;
    const TTranslationSwitches& switches_;
    const TVersionControl& versionControl_;

    std::vector<TClassification> classifications_;
    std::vector<TReleaseMarking> releaseMarkings_;
    std::vector<TReleaseGroup> releaseGroups_;

    int itemIndex_ = -1;
    std::vector<bool> relChecked_;
    std::vector<bool> relEnabled_;
    std::vector<bool> groupChecked_;
    std::string filterText_;
    int relItemIndex_ = -1;

    TMarkingPieces pieces_;
    TRichDocument reOutput_;

    TLayout layout_ = TLayout::full;
    int reOutputHeight_ = 15;
    std::string clbRelToHint_;
    std::string clbRelGroupHint_;
    TCheckState btnSelectAllState_ = TCheckState::unchecked;
};

// Pure composition steps, on the form's lists and selection.
TMarkingPieces composeMarkingPieces(const TRelForm& form, const TClassificationFormat& format);
TRichDocument composeRichMarking(const TMarkingPieces& pieces, const TClassificationFormat& format,
                                 const TTranslationSwitches& switches);

// Splits codes joined by a delimiter; an empty delimiter keeps the whole text as one code.
std::vector<std::string> splitReleaseCodes(std::string joined, const std::string& delimiter);

// The marking JSON text of a selection: class code, checked release codes, the host's "app" value.
std::string markingJsonText(const std::string& xClass, const std::vector<std::string>& xRel, const std::string& app);

} // namespace mkw::addin
