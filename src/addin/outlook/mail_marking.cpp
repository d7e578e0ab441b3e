// Writing the marking into a mail being composed (the top of its body, its subject prefix, its marking user
// properties) and checking before send that the marking is still there.

#include "addin/core/add_in_globals.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/class_level.hpp"
#include "addin/marking/marking_error.hpp"
#include "addin/marking/marking_rtf_file.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"
#include "addin/outlook/item_props.hpp"
#include "addin/outlook/marking_floor.hpp"
#include "addin/outlook/marking_search.hpp"
#include "addin/outlook/outlook_marking.hpp"
#include "addin/outlook/subject_prefix.hpp"
#include "text/bounded_text.hpp"

#include <optional>

namespace mkw::addin {

namespace ol = platform::outlook;
namespace wd = platform::word;
using platform::DialogButton;

namespace {

// The mail host's active inspector; null without the host, without an inspector, or when it cannot be asked.
std::shared_ptr<ol::Inspector> activeInspector(ol::Application* outlook) noexcept
{
    try {
        return outlook ? outlook->ActiveInspector() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Selects the marking span at the top of the body: the first n + 2 paragraphs of a marking text of n carriage
// returns.
void selectMarkingSpan(wd::Selection& selection, const std::string& markingText)
{
    selection.Move(wd::wdStory, -1);
    selection.MoveDown(wd::wdParagraph, static_cast<int>(countChar(markingText, '\r')) + 2, wd::wdExtend);
}

// Removes the first occurrence of the marking text in the selection, with the paragraph mark right after it: the
// mark its insertion added, which would otherwise stay behind as an empty line each time the mail is marked again.
// The body's final mark stays. The selection is left collapsed where the marking stood; nothing changes when the text
// is not found.
void removeMarking(wd::Document& doc, wd::Selection& selection, const std::string& markingText)
{
    if (!findInSelection(selection, markingText, "", false)) return;
    auto marking = selection.Range();
    auto next = doc.Content();
    const int bodyEnd = next->End();
    next->SetRange(marking->End(), marking->End() + 1);
    if (next->End() < bodyEnd && next->Text() == "\r") marking->SetRange(marking->Start(), next->End());
    marking->Delete();
}

// The class code of a marking that names no classification of the configuration (a reload renamed or removed it):
// such a marking can be neither composed nor found in the body. Nothing for a marking the configuration composes, an
// empty code included (it stands for the first classification). json::ParseError for a damaged text.
std::optional<std::string> goneClassification(const TRelForm& form, const std::string& marking)
{
    const std::string code = xClassFromXJSONStr(marking);
    if (code.empty()) return std::nullopt;
    for (const auto& classification : form.classifications())
        if (equalsIgnoreCase(classification.xHeaderClassStr, code)) return std::nullopt;
    return code;
}

} // namespace

void OutlookMarking::AddMarker()
{
    switch (host_.HostType()) {
    case platform::HostType::Outlook:
        addMarkerToInspector(activeInspector(host_.FOutlook));
        break;
    case platform::HostType::Word:
        globals().RelForm->buildMarking();
        word_.AddMarker2Doc();
        break;
    case platform::HostType::Excel:
        excel_.AddMarker2Excel();
        break;
    case platform::HostType::PowerPoint:
        powerPoint_.addMarker2PowerPoint(globals().currentMarkingXJSON);
        break;
    }
}

void OutlookMarking::addMarkerToInspector(const std::shared_ptr<ol::Inspector>& insp)
{
    OutlookItemPtr item;
    try {
        if (insp) item = getOutlookItem(insp->CurrentItem());
    } catch (const std::exception&) {
        return;
    }
    if (!item) return;
    const TRelForm& form = *globals().RelForm;
    if (markingFloor(form, item) > getClassLevel(form, getEmailUserProp(item, kNextMarkProp))) {
        showLowerThanAnsweredBox();
        return;
    }
    AddMarker2Mail_Word(insp);
}

void OutlookMarking::AddMarker2Mail_Word()
{
    AddMarker2Mail_Word(activeInspector(host_.FOutlook));
}

void OutlookMarking::AddMarker2Mail_Word(const std::shared_ptr<ol::Inspector>& insp)
{
    AddInGlobals& g = globals();
    OutlookItemPtr item;
    try {
        if (!insp) throw std::logic_error("no inspector");
        if (auto current = insp->CurrentItem()) item = getOutlookItem(current);
    } catch (const std::exception&) {
        showPlainMessage("error: AddMarker2Mail: get insp, IDsp, item failed");
        return;
    }
    if (!item) return;

    std::shared_ptr<wd::Document> doc;
    try {
        doc = insp->WordEditor();
    } catch (const std::exception&) {
        showPlainMessage("error: AddMarker2Mail: get objDoc failed");
        return;
    }
    if (!doc) return;
    // A read-only body is left as it is.
    if (doc->ProtectionType() != wd::wdNoProtection) return;

    auto selection = doc->Windows()->Item(1)->Selection();
    const std::string cur = getEmailUserProp(item, kCurrentMarkProp);
    const std::string next = getEmailUserProp(item, kNextMarkProp);
    if (!selection) return;
    try {
        selection->Move(wd::wdStory, -1);
    } catch (const std::exception&) {
        return;
    }

    // Both markings are composed, and the new one's file written, before the body changes: a marking that cannot be
    // composed or written stops here and leaves the old one in place. An old marking whose classification the
    // configuration no longer holds cannot be composed again to be found: it stays in the body, as one the user
    // edited would, and the new marking goes on top.
    const bool removeOld = !cur.empty() && !goneClassification(*g.RelForm, cur);
    const std::string oldText =
        removeOld ? buildMarkingFromXJSON(*g.RelForm, cur, g.currentMarkingText, g.currentMarkingXJSON) : std::string();
    buildMarkingFromXJSON(*g.RelForm, next, g.currentMarkingText, g.currentMarkingXJSON);
    const MarkingRtfFile marking(*g.RelForm);

    if (removeOld) {
        // Remove the marking the body shows now. When the user edited it away, nothing is removed and the new
        // marking still goes on top.
        selection->Find()->ClearFormatting();
        selectMarkingSpan(*selection, oldText);
        removeMarking(*doc, *selection, oldText);
        selection->Collapse(wd::wdCollapseStart);
    }
    selection->InsertFile(marking.file().string(), "", false, false, false);
    selection->Collapse(wd::wdCollapseEnd);

    setEmailUserProp(item, kCurrentMarkProp, next);
    setEmailUserProp(item, kNextMarkProp, "");
    if (g.config.markSubject) {
        const bool realName = g.config.markSubjectWithRealName;
        item->setSubject(markedSubject(item->Subject(), subjectPrefixName(*g.RelForm, next, realName),
                                       subjectPrefixNames(*g.RelForm, realName)));
    }
}

bool OutlookMarking::verifyXHeaderWithMarking()
{
    AddInGlobals& g = globals();
    std::shared_ptr<ol::Inspector> insp;
    OutlookItemPtr current;
    try {
        insp = host_.FOutlook ? host_.FOutlook->ActiveInspector() : nullptr;
        if (!insp) return true;
        current = insp->CurrentItem();
    } catch (const std::exception&) {
        return true;
    }
    OutlookItemPtr item = getOutlookItem(current);
    if (!item) return false;

    const std::string cur = getEmailUserProp(item, kCurrentMarkProp);
    if (cur.empty()) {
        showErrorBox("ERROR: The email is not yet classified.\r"
                     "(the classification dialogue opens now, afterwards please send again)",
                     DialogButton::Ok);
        classify_();
        return false;
    }
    if (const auto gone = goneClassification(*g.RelForm, cur)) {
        showErrorBox("ERROR: The classification \"" + text::shortened(*gone, 100) +
                         "\" of the email is no longer in the configuration.\r"
                         "(the classification dialogue opens now: classify the email again, afterwards please send "
                         "again)",
                     DialogButton::Ok);
        classify_();
        return false;
    }
    // A marking below the floor the mail carried over (chosen before the floor was known, or lowered by a reload
    // that moved the levels) does not leave.
    if (markingFloor(*g.RelForm, item) > getClassLevel(*g.RelForm, cur)) {
        showLowerThanAnsweredBox();
        classify_();
        return false;
    }

    const std::string text = buildMarkingFromXJSON(*g.RelForm, cur, g.currentMarkingText, g.currentMarkingXJSON);
    std::shared_ptr<wd::Document> doc;
    try {
        doc = insp->WordEditor();
    } catch (const std::exception&) {
        return false;
    }
    if (!doc) return false;

    auto selection = doc->Windows()->Item(1)->Selection();
    selectMarkingSpan(*selection, text);
    const auto reapply = [&](const char* message) {
        showErrorBox(message, DialogButton::Ok);
        setEmailUserProp(item, kNextMarkProp, cur);
        AddMarker();
        return false;
    };
    if (!findInSelection(*selection, text, "", false))
        return reapply("ERROR: The classification of the email body has been changed.\r"
                       "(the classification will be reapplied.)");

    if (g.config.markSubject) {
        OutlookItemPtr again;
        try {
            again = getOutlookItem(insp->CurrentItem());
        } catch (const std::exception&) {
            return false;
        }
        if (again) {
            // The prefix is checked against the name the marking writes, so that a mail marked here passes.
            const std::string name = subjectPrefixName(*g.RelForm, cur, g.config.markSubjectWithRealName);
            if (!again->Subject().starts_with("[" + name + "]"))
                return reapply("ERROR: The classification of the email subject has been changed.\r"
                               "(the classification will be reapplied.)");
        }
    }
    selection->Collapse(wd::wdCollapseEnd);
    return true;
}

} // namespace mkw::addin
