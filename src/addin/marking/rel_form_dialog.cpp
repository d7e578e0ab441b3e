// The classification dialog as a model of its window: the handlers of its controls and the steps a user takes.

#include "addin/core/user_messages.hpp"
#include "addin/marking/rel_form.hpp"
#include "platform/system.hpp"

#include "json/unicode.hpp"
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkw::addin {

namespace {

// The same version text goes after a leading space in the caption and into the message built by
// Version1Click.
constexpr const char* kProductVersion = "Markwarden v6.1";
constexpr const char* kProductAddress = "https://markwarden.example/";
constexpr int kCompactWidth = 241; // the classification column
// This is the client size set by setCompactLayout. In that layout, controlStates hides the
// controls named by outsideCompactWindow and requireVisible refuses them.
constexpr int kCompactHeight = 270;
// The limit counts UTF-16 units, not bytes or code points. typeInFilter drops any key that would
// make the filter longer than this, so a character outside the Basic Multilingual Plane counts as
// two.
constexpr std::size_t kFilterMaxLength = 10;

// The height of one line of text in points, in pixels at 96 dots per inch with the usual 1.2 line spacing.
int lineHeight(std::int32_t points)
{
    // For 10 points, 10 × 96 / 72 = 13.33, and × 1.2 gives 16.0, which rounds to 16 pixels. For 11
    // points, 14.67 × 1.2 = 17.6, which rounds to 18.
    return static_cast<int>(std::lround(points * 96.0 / 72.0 * 1.2));
}

} // namespace

void TRelForm::FormCreate()
{
    Caption = std::string(" ") + kProductVersion;
}

void TRelForm::setCompactLayout()
{
    // controlStates and requireVisible read only the layout flag. The border and client size shape
    // the window itself.
    layout_ = TLayout::compact;
    BorderStyle = "single";
    ClientWidth = kCompactWidth;
    ClientHeight = kCompactHeight;
}

void TRelForm::message(TMessageKind kind, const std::string& text)
{
    // Only the OK/Cancel kind gets a titled box with an information icon. Every other kind becomes
    // a plain message.
    if (kind == TMessageKind::informationOkCancel) {
        showMessageBox("Information", text, platform::MessageIcon::Information,
                       {platform::DialogButton::Ok, platform::DialogButton::Cancel});
    } else {
        showPlainMessage(text);
    }
}

void TRelForm::requestOutputSize()
{
    // Adds one line height for each paragraph, using the largest font size among its runs. A
    // paragraph with no runs uses the current format's size. Paragraphs at 10 and 11 points give
    // 16 + 18 = 34.
    int height = 0;
    for (const auto& paragraph : reOutput_.paragraphs()) {
        std::int32_t points = reOutput_.currentFormat().size;
        if (!paragraph.runs.empty()) {
            points = std::max_element(paragraph.runs.begin(), paragraph.runs.end(), [](const auto& a, const auto& b) {
                         return a.format.size < b.format.size;
                     })->format.size;
        }
        height += lineHeight(points);
    }
    reOutputResizeRequest(height);
}

void TRelForm::reOutputResizeRequest(int requestedHeight)
{
    // Adds a 5-pixel margin to the text height, so 34 becomes 39.
    reOutputHeight_ = requestedHeight + 5;
}

void TRelForm::showPreview()
{
    // Without a chosen classification there is nothing to compose: the preview stays empty.
    if (classificationIndex() < 0) {
        reOutput_.clear();
        // The size is measured again after clearing, so the stored output height follows the
        // cleared text and not the previous preview.
        requestOutputSize();
        return;
    }
    // The composed string is not kept here. btnInsertClick calls the same method and stores its
    // result.
    buildMarking();
}

void TRelForm::FormShow()
{
    showPreview();
}

void TRelForm::rgClassificationsClick()
{
    showPreview();
}

void TRelForm::btnSelectAllClick()
{
    // A grayed button leaves every check as it is and only refreshes the preview. Otherwise every
    // entry takes the button's state, including entries the filter has disabled.
    if (btnSelectAllState_ != TCheckState::grayed) {
        relChecked_.assign(releaseMarkings_.size(), btnSelectAllState_ == TCheckState::checked);
    }
    showPreview();
}

bool TRelForm::btnInsertClick()
{
    // Fails without a chosen classification. The outputs then stay as they were, and clickInsert
    // does not close the dialog.
    if (classificationIndex() < 0) return false;
    markingStr = buildMarking();
    xMarkingStr = getXJSONStrFromRelForm();
    return true;
}

void TRelForm::Version1Click()
{
    // Lines are separated by a bare carriage return and indented by three spaces. The config
    // version, date and time are shown as stored in versionControl_.
    const std::string text = std::string("Markwarden Version Information:") + "\r   " + kProductVersion +
                             "\r   Config File Version: " + versionControl_.version +
                             "\r   Config File Date: " + versionControl_.date +
                             "\r   Config File Time: " + versionControl_.time + "\r\r" + kProductAddress;
    message(TMessageKind::informationOkCancel, text);
}

void TRelForm::clbRelGroupClickCheck()
{
    std::string name;
    // Applies the codes of every checked group in order. name ends as the last checked group's
    // name, and stays empty when no group is checked.
    for (std::size_t g = 0; g < releaseGroups_.size(); ++g) {
        if (!groupChecked_[g]) continue;
        name = releaseGroups_[g].name;
        checkReleaseCodes(releaseGroups_[g].groupSelectXRel);
    }
    showPreview();
    // The message is shown even when no group was checked, with an empty name.
    message(TMessageKind::plain, "Release Group " + name + " has been added.");
    // Every group check is cleared afterwards, so a group box works as a one-time action and not
    // as lasting state.
    groupChecked_.assign(releaseGroups_.size(), false);
}

void TRelForm::clbRelToMouseDown(int item)
{
    // An index outside the list clears the hint instead of reading past the end.
    const bool exists = item >= 0 && static_cast<std::size_t>(item) < releaseMarkings_.size();
    clbRelToHint_ = exists ? releaseMarkings_[static_cast<std::size_t>(item)].clbRelToHints : std::string();
}

void TRelForm::clbRelGroupMouseDown(int item)
{
    const bool exists = item >= 0 && static_cast<std::size_t>(item) < releaseGroups_.size();
    clbRelGroupHint_ = exists ? releaseGroups_[static_cast<std::size_t>(item)].clbRelGroupHints : std::string();
}

void TRelForm::eSelectRelToKeyPress(char key)
{
    // Enter runs the search again from searchIndexRelTo, so the highlight moves on to the next
    // match. Any other key resets the index to 0, so the next search starts at entry 1 and reaches
    // entry 0 last.
    if (key == '\r') {
        eSelectRelToChange();
    } else {
        searchIndexRelTo = 0;
    }
}

bool TRelForm::clickClassification(int k)
{
    // An out-of-range or disabled classification is refused, and the selection stays unchanged.
    if (k < 0 || static_cast<std::size_t>(k) >= classifications_.size()) return false;
    if (!classifications_[static_cast<std::size_t>(k)].enabled) return false;
    selectClassification(k);
    rgClassificationsClick();
    return true;
}

bool TRelForm::clickRelTo(std::size_t i)
{
    // relEnabled_ holds the filter's result, so an entry the filter has disabled cannot be
    // toggled.
    if (i >= releaseMarkings_.size() || !relEnabled_[i]) return false;
    relChecked_[i] = !relChecked_[i];
    rgClassificationsClick();
    return true;
}

bool TRelForm::clickRelGroup(std::size_t g)
{
    if (g >= releaseGroups_.size()) return false;
    groupChecked_[g] = !groupChecked_[g];
    // clbRelGroupClickCheck already refreshes the preview, and the call below builds it a second
    // time.
    clbRelGroupClickCheck();
    rgClassificationsClick();
    return true;
}

void TRelForm::typeInFilter(const std::string& keys)
{
    for (std::size_t pos = 0; pos < keys.size();) {
        const std::size_t start = pos;
        // Reads one UTF-8 code point and moves pos past it. start up to pos are that key's bytes.
        const char32_t cp = json::next_code_point(keys, pos);
        // The key handler sees only ASCII. Any other character is passed as 0x7F, which resets the
        // search index the same way any key other than Enter does.
        eSelectRelToKeyPress(static_cast<char>(cp < 0x80 ? cp : 0x7F));
        // Enter has already run the search inside the key handler and adds nothing to the text.
        if (cp == '\r') continue;
        std::string text = filterText_;
        if (cp == '\b') {
            // Backspace removes the last character.
            std::size_t last = 0;
            for (std::size_t p = 0; p < text.size();) {
                last = p;
                json::next_code_point(text, p);
            }
            // last ends at the start of the final code point, so erase removes one whole
            // character. On an empty text last stays 0 and nothing is removed.
            text.erase(last);
        } else {
            text.append(keys, start, pos - start);
            // A key that would go past the limit is dropped, but the keys after it are still
            // tried. With 9 units typed, a BMP letter fits (10 units) while a surrogate pair (11
            // units) is skipped.
            if (json::utf16_length(text) > kFilterMaxLength) continue;
        }
        // setFilterText filters again only when the text actually changed.
        setFilterText(std::move(text));
    }
}

void TRelForm::pressEnterInFilter()
{
    eSelectRelToKeyPress('\r');
}

void TRelForm::clickSelectAll()
{
    // Switches between checked and unchecked. A grayed button becomes checked.
    btnSelectAllState_ = btnSelectAllState_ == TCheckState::checked ? TCheckState::unchecked : TCheckState::checked;
    btnSelectAllClick();
}

bool TRelForm::clickInsert()
{
    if (!btnInsertClick()) return false;
    // The dialog closes with OK only after the outputs were written.
    setModalResult(platform::ModalResult::Ok);
    return true;
}

void TRelForm::clickCancel()
{
    setModalResult(platform::ModalResult::Cancel);
}

bool TRelForm::doubleClickOutput()
{
    return btnInsertClick();
}

namespace {

// The release entries, the groups, the filter and Select All, with their boxes, lie outside the compact window.
bool outsideCompactWindow(const std::string& control)
{
    return control == "GroupBox2" || control == "clbRelTo" || control == "GroupBox4" || control == "clbRelGroup" ||
           control == "gbFilter" || control == "eSelectRelTo" || control == "btnSelectAll";
}

std::invalid_argument refused(const std::string& what)
{
    // The exception is returned, not thrown, so callers write throw refused(...).
    return std::invalid_argument(what + " cannot be done now");
}

} // namespace

std::vector<platform::FormControlState> TRelForm::controlStates() const
{
    // Starts from the base form's states and overrides only the controls modelled here. Any other
    // name passes through unchanged.
    auto states = TForm::controlStates();
    const auto names = [](const auto& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.name);
        return out;
    };
    const bool compact = layout_ == TLayout::compact;
    for (auto& state : states) {
        // These controls are hidden in the compact layout. In any other layout they are forced
        // visible, whatever the base state said.
        if (outsideCompactWindow(state.name)) state.visible = !compact;
        if (state.name == "rgClassifications") {
            state.items = names(classifications_);
            state.itemIndex = itemIndex_;
        } else if (state.name == "clbRelTo") {
            state.items = names(releaseMarkings_);
            state.checked = relChecked_;
            state.itemIndex = relItemIndex_;
            state.text = clbRelToHint_;
        } else if (state.name == "clbRelGroup") {
            state.items = names(releaseGroups_);
            state.checked = groupChecked_;
            state.text = clbRelGroupHint_;
        } else if (state.name == "eSelectRelTo") {
            state.text = filterText_;
        } else if (state.name == "btnSelectAll") {
            // A one-element list carries the button's check. A grayed button reports as unchecked.
            state.checked = {btnSelectAllState_ == TCheckState::checked};
        } else if (state.name == "btnInsert") {
            state.enabled = btnInsertEnabled();
        } else if (state.name == "reOutput") {
            state.text = reOutput_.plainText();
        } else if (state.name == "Version1") {
            state.visible = menuItemsVisible();
        }
    }
    return states;
}

void TRelForm::requireVisible(const std::string& control) const
{
    // Every scripted action calls this first, so in the compact layout a hidden control throws
    // instead of acting.
    if (layout_ == TLayout::compact && outsideCompactWindow(control)) throw refused("using " + control);
}

void TRelForm::select(const std::string& control, int index)
{
    requireVisible(control);
    if (control == "rgClassifications") {
        if (!clickClassification(index)) throw refused("choosing classification " + std::to_string(index));
    } else if (control == "clbRelTo" || control == "clbRelGroup") {
        if (control == "clbRelTo") {
            clbRelToMouseDown(index);
            // The highlight moves only for a valid index, while the hint is set or cleared in both
            // cases.
            if (index >= 0 && static_cast<std::size_t>(index) < releaseMarkings_.size()) relItemIndex_ = index;
        } else {
            clbRelGroupMouseDown(index);
        }
        // A click on either list refreshes the preview without changing any check.
        rgClassificationsClick();
    } else {
        TForm::select(control, index);
    }
}

void TRelForm::check(const std::string& control, int index, bool checked)
{
    requireVisible(control);
    // A negative index converts to a huge size_t, so each branch tests index < 0 before using i.
    const auto i = static_cast<std::size_t>(index);
    if (control == "clbRelTo") {
        // The hint follows the item first, even when the check is then refused.
        clbRelToMouseDown(index);
        if (index < 0 || i >= releaseMarkings_.size() || !relEnabled_[i])
            throw refused("checking entry " + std::to_string(index));
        // clickRelTo toggles, so it is called only when the state differs. Checking an entry that
        // is already checked does nothing.
        if (relChecked_[i] != checked) clickRelTo(i);
    } else if (control == "clbRelGroup") {
        clbRelGroupMouseDown(index);
        if (index < 0 || i >= releaseGroups_.size()) throw refused("checking group " + std::to_string(index));
        if (groupChecked_[i] != checked) clickRelGroup(i);
    } else if (control == "btnSelectAll") {
        // Presses the button only when its state differs, for the same reason: clickSelectAll
        // toggles.
        if ((btnSelectAllState_ == TCheckState::checked) != checked) clickSelectAll();
    } else {
        TForm::check(control, index, checked);
    }
}

void TRelForm::type(const std::string& control, const std::string& text)
{
    requireVisible(control);
    // Typing replaces the filter. It is emptied first, which runs the filter again when it held
    // text, and then each key is applied as if typed.
    if (control != "eSelectRelTo") return TForm::type(control, text);
    setFilterText({});
    typeInFilter(text);
}

void TRelForm::press(const std::string& control)
{
    requireVisible(control);
    if (control == "btnInsert") {
        // Insert without a classification throws. A double-click on the output ignores the same
        // failure.
        if (!clickInsert()) throw refused("Insert without a classification");
    } else if (control == "btnCancel") {
        clickCancel();
    } else if (control == "reOutput") {
        doubleClickOutput();
    } else if (control == "Version1") {
        // This matches controlStates, which hides the item when menuItemsVisible is false.
        if (!menuItemsVisible()) throw refused("the Version menu");
        Version1Click();
    } else if (control == "btnSelectAll") {
        clickSelectAll();
    } else {
        TForm::press(control);
    }
}

} // namespace mkw::addin
