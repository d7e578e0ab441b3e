#include "addin/word/word_marking.hpp"

#include "addin/core/add_in_form.hpp"
#include "addin/core/add_in_globals.hpp"
#include "addin/core/user_messages.hpp"
#include "addin/marking/marking_rtf_file.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "framework/event_binding.hpp"
#include "platform/com.hpp"

namespace mkw::addin {

namespace wd = platform::word;

namespace {

std::shared_ptr<wd::Range> storyOf(wd::Document& doc, int section, int hfIndex, bool header)
{
    auto s = doc.Sections()->Item(section);
    return (header ? s->Headers() : s->Footers())->Item(hfIndex)->Range();
}

// The marking file's last paragraph ends with a paragraph mark, which the insertion puts right after the control's
// content and so splits the control's paragraph in two. Only that mark goes: whatever the user wrote beside the
// control stays in its paragraph, and the joined paragraph keeps the alignment the marking was composed with.
void removeSurplusParagraphMark(wd::Range& story, wd::Range& inserted, wd::ContentControl& cc)
{
    const int at = cc.Range()->End();
    if (inserted.End() <= at) return; // nothing was inserted after the control's content
    story.SetRange(at, at + 1);
    if (story.Text() != "\r") return;
    const int alignment = story.ParagraphFormat()->Alignment();
    story.Delete();
    if (story.ParagraphFormat()->Alignment() != alignment) story.ParagraphFormat()->SetAlignment(alignment);
}

void showWordError(const char* text)
{
    showMessageBox(kAddInName, text, platform::MessageIcon::Error, {platform::DialogButton::Abort});
}

} // namespace

WordMarking::WordMarking(const framework::TadxCOMAddInModule& host, framework::TadxWordAppEvents& events) : host_(host)
{
    events.OnNewDocument = [this](framework::TComponent* Sender, const auto&) { adxWordAppEvents1NewDocument(Sender); };
    framework::bindEvent(events.OnDocumentBeforePrint, *this, &WordMarking::adxWordAppEvents1DocumentBeforePrint);
    framework::bindEvent(events.OnDocumentBeforeSave, *this, &WordMarking::adxWordAppEvents1DocumentBeforeSave);
}

std::shared_ptr<wd::Document> WordMarking::activeWordDocument()
{
    if (!host_.FWord) throw platform::ComError(platform::E_FAIL, "the word processor is not connected");
    auto doc = host_.FWord->ActiveDocument();
    if (!doc) throw platform::ComError(platform::E_FAIL, "no document is active");
    return doc;
}

void WordMarking::AddMarker2Doc()
{
    const AddInGlobals& g = globals();
    auto doc = activeWordDocument();
    if (g.config.wordAddToHeader || g.config.wordAddToFooter) {
        // One file for the whole document, written before any story is touched.
        const MarkingRtfFile marking(initialised(g.RelForm));
        const int n = doc->Sections()->Count();
        for (int section = 1; section <= n; ++section) {
            for (int hfIndex = wd::wdHeaderFooterPrimary; hfIndex <= wd::wdHeaderFooterEvenPages; ++hfIndex) {
                if (g.config.wordAddToHeader) addHeaderFooter(doc, section, hfIndex, true, marking.file());
                if (g.config.wordAddToFooter) addHeaderFooter(doc, section, hfIndex, false, marking.file());
            }
        }
    }
    // The variable is what the save and print checks look for: a document classified with neither headers nor
    // footers configured is marked all the same.
    setWordDocVariable(g.xMarkingName, g.currentMarkingXJSON);
}

void WordMarking::addHeaderFooter(const std::shared_ptr<wd::Document>& objDoc, int section, int hfIndex, bool header,
                                  const std::filesystem::path& markingFile)
{
    const AddInGlobals& g = globals();
    auto r = storyOf(*objDoc, section, hfIndex, header);

    // The last control tagged as ours in the story is the one kept up to date. The collection is taken once: nothing
    // changes the story while it is looked through.
    int found = 0;
    const auto controls = r->ContentControls();
    const int count = controls->Count();
    for (int i = 1; i <= count; ++i) {
        if (controls->Item(i)->Tag() == kWordMarkingTag) found = i;
    }

    std::shared_ptr<wd::ContentControl> cc;
    if (found == 0) {
        if (header) {
            r->Collapse(wd::wdCollapseStart);
            r->InsertParagraphAfter();
        } else {
            r->InsertParagraphAfter();
            r->Collapse(wd::wdCollapseEnd);
        }
        r->ParagraphFormat()->SetAlignment(wd::wdAlignParagraphCenter);
        cc = objDoc->ContentControls()->Add(wd::wdContentControlRichText, r);
    } else {
        cc = controls->Item(found);
        cc->SetLockContents(false);
        cc->SetLockContentControl(false);
    }
    try {
        const auto inserted = cc->Range();
        inserted->InsertFile(markingFile.string(), "", false, false, false);
        removeSurplusParagraphMark(*storyOf(*objDoc, section, hfIndex, header), *inserted, *cc);
    } catch (...) {
        // A marking that could not be replaced stays locked.
        if (found > 0) {
            cc->SetLockContentControl(true);
            cc->SetLockContents(true);
        }
        throw;
    }

    if (found == 0) {
        cc->SetTag(kWordMarkingTag);
        cc->SetTitle(kWordMarkingTitle);
    }
    cc->SetLockContentControl(true);
    cc->SetLockContents(true);

    setWordDocVariable(g.xMarkingName, g.currentMarkingXJSON);
}

void WordMarking::setWordDocVariable(const std::string& name, const std::string& value)
{
    activeWordDocument()->Variables()->Item(name)->SetValue(value);
}

std::string WordMarking::getWordDocVariable(const std::string& name)
{
    try {
        return activeWordDocument()->Variables()->Item(name)->Value();
    } catch (const std::exception&) {
        return "";
    }
}

void WordMarking::adxWordAppEvents1NewDocument(framework::TComponent*)
{
    AddInGlobals& g = globals();
    selectMarkingFromXJSON(*g.RelForm, g.defaultMarkingXJSON);
    g.classificationFormat.app = "Word";
    // A marking that cannot be composed (or whose file cannot be written) raises here, before the document is
    // touched: no marking from an earlier composition is ever inserted.
    g.RelForm->buildMarking();
    g.currentMarkingXJSON = g.RelForm->xMarkingStr;
    AddMarker2Doc();
}

bool WordMarking::wordDocumentMarked(const std::shared_ptr<wd::Document>& doc)
{
    const std::string& name = globals().xMarkingName;
    try {
        auto target = doc ? doc : activeWordDocument();
        return !target->Variables()->Item(name)->Value().empty();
    } catch (const std::exception&) {
        return false;
    }
}

void WordMarking::adxWordAppEvents1DocumentBeforePrint(framework::TComponent*, const std::shared_ptr<wd::Document>& Doc,
                                                       bool& Cancel)
{
    // Only a failing check cancels; a passing one leaves a cancel that another handler set before it.
    if (!globals().config.wordEnforceMarking || wordDocumentMarked(Doc)) return;
    Cancel = true;
    showWordError(kWordNotPrintedMessage);
}

void WordMarking::adxWordAppEvents1DocumentBeforeSave(framework::TComponent*, const std::shared_ptr<wd::Document>& Doc,
                                                      bool&, bool& Cancel)
{
    if (!globals().config.wordEnforceMarking || wordDocumentMarked(Doc)) return;
    Cancel = true;
    showWordError(kWordNotClassifiedMessage);
}

} // namespace mkw::addin
