/*
 * Turns a stored marking JSON text into a selection on the dialog model. The text is parsed
 * leniently, and its x-class, x-rel and app values are read as text. The matching classification
 * is then selected and the matching release entries checked. Parsing happens before the form is
 * touched.
 */
#include "addin/marking/marking_selection.hpp"

#include "addin/marking/marking_json.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

#include "json/parser.hpp"

namespace mkw::addin {

void setRelFormFromMarking(TRelForm& form, const TMarkingJsonRead& marking)
{
    const auto& classes = form.classifications();
    // An empty x-class selects the first classification; a non-empty code that matches none
    // selects nothing, and composition then throws.
    int selected = classes.empty() ? -1 : 0;
    if (!marking.xClass.empty()) {
        selected = -1;
        for (std::size_t k = 0; k < classes.size(); ++k) {
            if (equalsIgnoreCase(classes[k].xHeaderClassStr, marking.xClass)) {
                selected = static_cast<int>(k);
                break;
            }
        }
    }
    form.selectClassification(selected);
    // Releases are unchecked even when x-rel is absent, so such a marking leaves none checked.
    form.uncheckAllReleases();
    if (!marking.xRel) return;

    const auto& releases = form.releaseMarkings();
    for (const auto& code : *marking.xRel) {
        for (std::size_t i = 0; i < releases.size(); ++i) {
            // Only the first entry with a code is checked; codes that match no entry are ignored.
            if (equalsIgnoreCase(releases[i].xHeaderRelStr, code)) {
                form.setRelChecked(i, true);
                break;
            }
        }
    }
    // An app value naming no host leaves the formatting record's app unchanged.
    if (std::string host = hostForAppValue(marking.app); !host.empty()) form.classificationFormat().app = host;
}

TMarkingJsonRead readMarkingJson(std::string_view text)
{
    return readMarkingJsonValue(json::parse_lenient(text));
}

TMarkingJsonRead readMarkingJsonValue(const json::Value& v)
{
    TMarkingJsonRead read;
    if (!v.is_object()) return read;
    if (const json::Value* c = v.member("x-class")) read.xClass = c->as_string();
    // An x-rel that is present but not an array leaves xRel unset, the same as when it is absent.
    if (const json::Value* rel = v.member("x-rel"); rel && rel->is_array()) {
        read.xRel.emplace();
        for (const json::Value& code : rel->items())
            read.xRel->push_back(code.as_string());
    }
    if (const json::Value* app = v.member("app")) read.app = app->as_string();
    return read;
}

void setRelFormFromXJSONStr(TRelForm& form, std::string_view text)
{
    setRelFormFromMarking(form, readMarkingJson(text));
}

void selectMarkingFromXJSON(TRelForm& form, std::string_view text)
{
    setRelFormFromXJSONStr(form, text);
}

std::string xClassFromXJSONStr(std::string_view text)
{
    return readMarkingJson(text).xClass;
}

std::string setAppInXJSONStr(std::string_view text, TApp app)
{
    json::Value v = json::parse_lenient(text);
    // A text that is not an object comes back re-serialised, without "app".
    if (v.is_object()) v.put("app", appValueFor(app));
    return v.AsString();
}

std::string buildMarkingFromXJSON(TRelForm& form, const std::string& text, std::string& currentMarkingText,
                                  std::string& currentMarkingXJSON)
{
    // The outputs are assigned only after buildMarking returns, so a MarkingError leaves them as
    // they were; by then the form's selection has already changed.
    setRelFormFromXJSONStr(form, text);
    std::string marking = form.buildMarking();
    currentMarkingText = marking;
    currentMarkingXJSON = text;
    return marking;
}

} // namespace mkw::addin
