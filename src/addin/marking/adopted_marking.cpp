/*
 * Takes a marking JSON text from outside into the form and reports what the composed result leaves
 * out. adoptMarkingJson parses the text leniently, reads it with readMarkingJsonValue, and selects
 * that reading in the form. It then composes the form's own text. droppedFrom compares the parsed
 * value and the reading with the form's release list to describe each loss. Parsing comes before
 * any change, so a damaged text leaves the form as it was.
 */
#include "addin/marking/adopted_marking.hpp"

#include "addin/marking/marking_json.hpp"
#include "addin/marking/marking_selection.hpp"
#include "addin/marking/rel_form.hpp"
#include "addin/marking/text_helpers.hpp"

#include "json/parser.hpp"
#include "json/quoted_string.hpp"
#include <algorithm>

namespace mkw::addin {

namespace {

// True when any configured release entry's code equals the given code, ignoring case.
bool namesReleaseEntry(const TRelForm& form, const std::string& code)
{
    const auto& releases = form.releaseMarkings();
    return std::any_of(releases.begin(), releases.end(),
                       [&](const TReleaseMarking& r) { return equalsIgnoreCase(r.xHeaderRelStr, code); });
}

std::vector<std::string> droppedFrom(const TRelForm& form, const json::Value& value, const TMarkingJsonRead& read)
{
    std::vector<std::string> dropped;
    for (const json::Member& m : value.members()) {
        // Only these four members can survive composition; every other member is reported by its
        // name.
        if (m.name != "type" && m.name != "x-class" && m.name != "x-rel" && m.name != "app")
            dropped.push_back("member " + json::quoted(m.name));
    }
    if (const json::Value* type = value.member("type"); type && type->as_string() != "Normal")
        dropped.push_back("\"type\" " + json::quoted(type->as_string()));
    // An "x-rel" that is present but was not read as a list has no codes to keep, so the whole
    // member is reported.
    if (const json::Value* rel = value.member("x-rel"); rel && !read.xRel)
        dropped.push_back("\"x-rel\" " + json::quoted(rel->as_string()));
    // When "x-rel" was not read, the empty default means no codes are checked here.
    for (const std::string& code : read.xRel.value_or(std::vector<std::string>{})) {
        if (!namesReleaseEntry(form, code)) dropped.push_back("release code " + json::quoted(code));
    }
    // A value found in the host table, such as "email" for Outlook, is kept; any other non-empty
    // value is reported.
    if (!read.app.empty() && hostForAppValue(read.app).empty()) dropped.push_back("\"app\" " + json::quoted(read.app));
    return dropped;
}

} // namespace

TAdoptedMarking adoptMarkingJson(TRelForm& form, std::string_view text)
{
    const json::Value value = json::parse_lenient(text);
    const TMarkingJsonRead read = readMarkingJsonValue(value);
    setRelFormFromMarking(form, read);
    // The form is composed after the selection, so the text reflects what the form actually holds.
    return {form.getXJSONStrFromRelForm(), droppedFrom(form, value, read)};
}

} // namespace mkw::addin
