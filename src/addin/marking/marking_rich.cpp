// The rich marking: the pieces inserted into the document model with the font of their group, its plain text,
// and the whole composition that other commands call.

#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

namespace mkw::addin {

namespace {

void applyGroup(TRichDocument& doc, const TClassificationFormat& f, TMarkingGroup group, TColor co, bool withAlignment)
{
    const TGroupFormat g = groupFormat(f, group);
    doc.setColor(g.fontColor == 0 ? co : g.fontColor);
    doc.setFontName(g.font);
    if (withAlignment) doc.setAlignment(g.alignment);
    doc.setStyle(g.fontStyle);
    doc.setSize(g.fontSize);
}

bool isEmptyClassLine(const std::string& cs)
{
    return cs.empty() || cs == "\r";
}

std::string withoutLineFeeds(std::string text)
{
    std::erase(text, '\n');
    return text;
}

} // namespace

TRichDocument composeRichMarking(const TMarkingPieces& p, const TClassificationFormat& f,
                                 const TTranslationSwitches& switches)
{
    const std::string bcs = replaceLineBreakTags(p.bcs);
    const std::string cs = replaceLineBreakTags(p.cs);
    const std::string rs = replaceLineBreakTags(p.rs);
    const std::string ts = switches.requiresTranslatedLabel ? replaceLineBreakTags(p.ts) : std::string();
    const std::string ts2 = switches.requiresTranslatedLabel2 ? replaceLineBreakTags(p.ts2) : std::string();

    TRichDocument doc;
    applyGroup(doc, f, TMarkingGroup::beforeClass, p.co, true);
    doc.insert(bcs);
    applyGroup(doc, f, TMarkingGroup::classification, p.co, true);
    doc.insert(cs);
    if (!rs.empty()) {
        applyGroup(doc, f, TMarkingGroup::release, p.co, true);
        doc.insert(rs);
    }
    if (!ts.empty()) {
        applyGroup(doc, f, TMarkingGroup::translation, p.co, false);
        doc.insert(ts);
        doc.setAlignment(f.transAlignment);
        doc.insert(replaceLineBreakTags(f.afterTransComplClass));
    }
    if (!ts2.empty()) {
        applyGroup(doc, f, TMarkingGroup::translation2, p.co, false);
        doc.insert(ts2);
        doc.setAlignment(f.trans2Alignment);
        doc.insert(replaceLineBreakTags(f.afterTransComplClass2));
    }
    // The text after the marking, once; then the closing texts, which take the attributes of the last group, in a
    // left-aligned paragraph. The second translation's closing text stands here when its line is not shown; when it
    // is, it has closed that line above and is not repeated.
    doc.insert(replaceLineBreakTags(f.afterMarking));
    doc.setAlignment(TAlignment::taLeftJustify);
    if (ts2.empty()) doc.insert(replaceLineBreakTags(f.afterTransComplClass2));
    doc.insert(replaceLineBreakTags(f.afterComplClass));
    if (isEmptyClassLine(cs)) doc.clear();
    return doc;
}

void TRelForm::replaceOutput(TRichDocument doc)
{
    reOutput_ = std::move(doc);
    requestOutputSize();
}

std::string TRelForm::buildMarkingRTF_Str()
{
    replaceOutput(composeRichMarking(pieces_, format_, switches_));
    return reOutput_.plainText();
}

std::string TRelForm::buildMarking()
{
    TMarkingPieces pieces = composeMarkingPieces(*this, format_);
    TRichDocument doc = composeRichMarking(pieces, format_, switches_);
    std::string xjson = getXJSONStrFromRelForm();
    setFilterText({});

    replaceOutput(std::move(doc));
    pieces_ = std::move(pieces);
    markingStr = withoutLineFeeds(reOutput_.plainText());
    xMarkingStr = std::move(xjson);
    return markingStr;
}

} // namespace mkw::addin
