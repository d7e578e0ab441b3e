// The classification dialog as a model of its window: the handlers of its controls and the steps a user takes.

#include "addin/marking_text.hpp"
#include "addin/rel_form.hpp"

#include <algorithm>
#include <cmath>

namespace mkw::addin {

namespace {

constexpr const char* kProductVersion = "Markwarden v6.1";
constexpr const char* kProductAddress = "https://markwarden.example/";
// Together with kCompactHeight, this is the client size that setCompactLayout applies; no other
// control is resized there.
constexpr int kCompactWidth = 241; // the classification column
constexpr int kCompactHeight = 270;
// Caps the filter text at this many UTF-16 units, counted by utf16Length; a typed character that
// would go past it is dropped, and the text is kept as it was.
constexpr std::size_t kFilterMaxLength = 10;

// The height of one line of text in points, in pixels at 96 dots per inch with the usual 1.2 line spacing.
int lineHeight(std::int32_t points)
{
    // Example: 12 points gives 12 * 96 / 72 = 16 pixels, times 1.2 is 19.2, and lround makes that
    // 19.
    return static_cast<int>(std::lround(points * 96.0 / 72.0 * 1.2));
}

} // namespace

void TRelForm::FormCreate()
{
    caption_ = std::string(" ") + kProductVersion;
}

void TRelForm::setCompactLayout()
{
    layout_ = TLayout::compact;
    clientWidth_ = kCompactWidth;
    clientHeight_ = kCompactHeight;
}

void TRelForm::requestOutputSize()
{
    // Adds one line height per paragraph, using the largest font size among the paragraph's runs.
    // A paragraph with no runs uses the current format size. Example: one paragraph with runs of
    // 10 and 14 points (22.4, so 22) and one empty paragraph at 12 points (19) give 41, stored as
    // 46. With no paragraphs the sum is 0.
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
    // The stored height is the request plus 5, so an empty output still ends up 5 pixels high.
    reOutputHeight_ = requestedHeight + 5;
}

void TRelForm::showPreview()
{
    // Without a chosen classification there is nothing to compose: the preview stays empty.
    if (classificationIndex() < 0) {
        // The size is requested again after clearing, so reOutputHeight_ matches the emptied box
        // and not the last marking composed.
        reOutput_.clear();
        requestOutputSize();
        return;
    }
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
    // A grayed state leaves each release check as it is. Checked or unchecked sets every release
    // check to that one value. The preview is refreshed in every case.
    if (btnSelectAllState_ != TCheckState::grayed) {
        relChecked_.assign(releaseMarkings_.size(), btnSelectAllState_ == TCheckState::checked);
    }
    showPreview();
}

bool TRelForm::btnInsertClick()
{
    // Without a classification this returns false and leaves markingStr and xMarkingStr as they
    // were. Otherwise the marking is composed first, then the JSON text is read from the form,
    // then both are saved.
    if (classificationIndex() < 0) return false;
    markingStr = buildMarking();
    xMarkingStr = getXJSONStrFromRelForm();
    saveRTFFile();
    return true;
}

void TRelForm::Version1Click()
{
    const std::string text = std::string("Markwarden Version Information:") + "\r   " + kProductVersion +
                             "\r   Config File Version: " + versionControl_.version +
                             "\r   Config File Date: " + versionControl_.date +
                             "\r   Config File Time: " + versionControl_.time + "\r\r" + kProductAddress;
    // With no showMessage callback set, nothing is shown.
    if (showMessage) showMessage(TMessageKind::informationOkCancel, text);
}

void TRelForm::clbRelGroupClickCheck()
{
    // Every checked group applies its release codes, but name ends as the last checked group's
    // name, so the message names only that group, or an empty name when none is checked.
    // Afterwards every group check is cleared, so a checked group acts once.
    std::string name;
    for (std::size_t g = 0; g < releaseGroups_.size(); ++g) {
        if (!groupChecked_[g]) continue;
        name = releaseGroups_[g].name;
        checkReleaseCodes(releaseGroups_[g].groupSelectXRel);
    }
    showPreview();
    if (showMessage) showMessage(TMessageKind::plain, "Release Group " + name + " has been added.");
    groupChecked_.assign(releaseGroups_.size(), false);
}

void TRelForm::clbRelToMouseDown(int item)
{
    // A negative or too-large item index gives an empty hint instead of indexing out of range.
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
    // Enter runs the filter search; any other key sets searchIndexRelTo back to 0.
    if (key == '\r') {
        eSelectRelToChange();
    } else {
        searchIndexRelTo = 0;
    }
}

bool TRelForm::clickClassification(int k)
{
    // An index out of range or a disabled classification returns false and changes nothing.
    if (k < 0 || static_cast<std::size_t>(k) >= classifications_.size()) return false;
    if (!classifications_[static_cast<std::size_t>(k)].enabled) return false;
    selectClassification(k);
    rgClassificationsClick();
    return true;
}

bool TRelForm::clickRelTo(std::size_t i)
{
    if (i >= releaseMarkings_.size() || !relEnabled_[i]) return false;
    relChecked_[i] = !relChecked_[i];
    rgClassificationsClick();
    return true;
}

bool TRelForm::clickRelGroup(std::size_t g)
{
    if (g >= releaseGroups_.size()) return false;
    // The toggle is applied and then cleared at once by clbRelGroupClickCheck, so the group ends
    // up unchecked. The preview is then refreshed a second time.
    groupChecked_[g] = !groupChecked_[g];
    clbRelGroupClickCheck();
    rgClassificationsClick();
    return true;
}

void TRelForm::typeInFilter(const std::string& keys)
{
    // Walks the keys one code point at a time. Each one goes to the key-press handler, with any
    // character outside ASCII passed as 0x7F. Enter runs the search but leaves the text as it is.
    // Backspace drops the last code point. Any other key appends its bytes, unless that takes the
    // text past kFilterMaxLength UTF-16 units.
    for (std::size_t pos = 0; pos < keys.size();) {
        const std::size_t start = pos;
        const char32_t cp = nextCodePoint(keys, pos);
        eSelectRelToKeyPress(static_cast<char>(cp < 0x80 ? cp : 0x7F));
        if (cp == '\r') continue;
        std::string text = filterText_;
        if (cp == '\b') {
            // Backspace removes the last character.
            std::size_t last = 0;
            // The string is walked from the start to find where its last code point begins, so a
            // multi-byte character is removed whole. On empty text last stays 0, and erase(0)
            // leaves it empty.
            for (std::size_t p = 0; p < text.size();) {
                last = p;
                nextCodePoint(text, p);
            }
            text.erase(last);
        } else {
            text.append(keys, start, pos - start);
            if (utf16Length(text) > kFilterMaxLength) continue;
        }
        setFilterText(std::move(text));
    }
}

void TRelForm::pressEnterInFilter()
{
    eSelectRelToKeyPress('\r');
}

void TRelForm::clickSelectAll()
{
    // A grayed state becomes checked, and it is never passed on to btnSelectAllClick as grayed.
    btnSelectAllState_ = btnSelectAllState_ == TCheckState::checked ? TCheckState::unchecked : TCheckState::checked;
    btnSelectAllClick();
}

bool TRelForm::clickInsert()
{
    // modalResult is set only when the insert succeeds; without a classification the dialog stays
    // open.
    if (!btnInsertClick()) return false;
    modalResult = TModalResult::ok;
    return true;
}

void TRelForm::clickCancel()
{
    modalResult = TModalResult::cancel;
}

bool TRelForm::doubleClickOutput()
{
    // Inserts like the Insert button but sets no modalResult, so the dialog is not closed here.
    return btnInsertClick();
}

// Runs one named user step on the dialog and returns whether it took effect; an unknown verb
// returns false. indexOf gives the first item whose name equals the argument, or -1.
// clickClassification rejects -1 itself, while the check and group steps test for it first.
bool TRelForm::scriptStep(const std::string& verb, const std::string& argument)
{
    const auto indexOf = [&](const auto& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].name == argument) return static_cast<int>(i);
        }
        return -1;
    };
    if (verb == "class") return clickClassification(indexOf(classifications_));
    if (verb == "check") {
        const int i = indexOf(releaseMarkings_);
        return i >= 0 && clickRelTo(static_cast<std::size_t>(i));
    }
    if (verb == "group") {
        const int g = indexOf(releaseGroups_);
        return g >= 0 && clickRelGroup(static_cast<std::size_t>(g));
    }
    if (verb == "type") {
        typeInFilter(argument);
        return true;
    }
    if (verb == "enter") {
        pressEnterInFilter();
        return true;
    }
    if (verb == "selectall") {
        clickSelectAll();
        return true;
    }
    if (verb == "insert") return clickInsert();
    if (verb == "doubleclick") return doubleClickOutput();
    if (verb == "cancel") {
        clickCancel();
        return true;
    }
    if (verb == "version") {
        Version1Click();
        return true;
    }
    return false;
}

} // namespace mkw::addin
