// The text pieces of a marking: what comes before the classification, the classification line, the release list
// and the two translation lines.

#include "addin/marking/marking_error.hpp"
#include "addin/marking/rel_form.hpp"

namespace mkw::addin {

namespace {

// Chooses the host-specific prefix by the format's app name; any other name gets the static empty
// string, so the returned reference stays valid.
const std::string& hostText(const TClassificationFormat& f)
{
    static const std::string none;
    if (f.app == "Outlook") return f.beforeClassEmail;
    if (f.app == "Word") return f.beforeClassWord;
    if (f.app == "Excel") return f.beforeClassExcel;
    if (f.app == "PowerPoint") return f.beforeClassPPT;
    return none;
}

// A list that gained entries loses what was appended after its last entry; one that gained none becomes empty.
std::string finishList(std::string list, const std::string& start, std::size_t trailing)
{
    // An unchanged list means no entry was appended. For example, start "REL TO ", separator ", "
    // and entries A and B give "REL TO A, B, "; trimming 2 leaves "REL TO A, B".
    if (list == start) return {};
    list.resize(list.size() - trailing);
    return list;
}

} // namespace

TMarkingPieces composeMarkingPieces(const TRelForm& form, const TClassificationFormat& f)
{
    const int selected = form.classificationIndex();
    // The index is checked here because the form's selection may be -1 or stale.
    if (selected < 0 || static_cast<std::size_t>(selected) >= form.classifications().size()) {
        throw MarkingError("no classification is selected");
    }
    const auto k = static_cast<std::size_t>(selected);
    const TClassification& c = form.classifications()[k];

    TMarkingPieces p;
    p.bcs = hostText(f) + f.beforeClass;
    p.cs = c.name + f.afterClass;
    // The additional classification part, when present, is appended to cs below, so the
    // classification line carries it.
    if (!c.addClassStr.empty()) p.acs = f.beforeAddClass + c.addClassStr + f.afterAddClass;
    const std::string tcs = f.beforeTransClass + c.transClasStr + f.afterTransClass;
    const std::string tcs2 = f.beforeTransClass2 + c.transClasStr2 + f.afterTransClass2;
    p.co = c.color;
    p.cs += p.acs;

    std::string rel = f.beforeRelStr;
    std::string trel = f.beforeTransRelStr;
    std::string trel2 = f.beforeTransRelStr2;
    const auto& releases = form.releaseMarkings();
    for (std::size_t i = 0; i < releases.size(); ++i) {
        if (!form.relChecked(i)) continue;
        const TReleaseMarking& r = releases[i];
        if (f.requRelAs) {
            // In release-as mode, each checked entry needs an "as" text at the selected
            // classification's index; a shorter list throws.
            if (!r.relAs || k >= r.relAs->size()) {
                throw MarkingError("the release marking \"" + r.name +
                                   "\" has no \"as\" text for the classification \"" + c.name + "\"");
            }
            // Each entry closes itself and opens the next. With before "[", between " AS " and
            // after "]", two entries give "[A AS x][B AS y["; trimming "][" and adding "]" yields
            // "[A AS x][B AS y]".
            rel += r.name + f.betweenRelStr + (*r.relAs)[k] + f.afterRelStr + f.beforeRelStr;
        } else {
            rel += r.name + f.betweenRelStr;
        }
        // The translation lists take every checked entry, even one with an empty translated text.
        trel += r.transRelStr + f.betweenTransRelStr;
        trel2 += r.transRelStr2 + f.betweenTransRelStr2;
    }
    const std::size_t relTrailing = f.requRelAs ? f.afterRelStr.size() + f.beforeRelStr.size() : f.betweenRelStr.size();
    rel = finishList(std::move(rel), f.beforeRelStr, relTrailing);
    trel = finishList(std::move(trel), f.beforeTransRelStr, f.betweenTransRelStr.size());
    trel2 = finishList(std::move(trel2), f.beforeTransRelStr2, f.betweenTransRelStr2.size());

    // Whether the translation lines carry release lists is decided by the main release list alone.
    if (!rel.empty()) {
        p.rs = rel + f.afterRelStr;
        p.ts = tcs + trel + f.afterTransRelStr;
        p.ts2 = tcs2 + trel2 + f.afterTransRelStr2;
    } else {
        p.ts = tcs;
        p.ts2 = tcs2;
    }
    return p;
}

const TMarkingPieces& TRelForm::buildMarkingStrings()
{
    // When composeMarkingPieces throws, pieces_ and the filter stay as they were.
    pieces_ = composeMarkingPieces(*this, format_);
    setFilterText({});
    return pieces_;
}

} // namespace mkw::addin
