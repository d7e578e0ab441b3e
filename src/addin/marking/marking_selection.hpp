#pragma once
// Reading a stored marking back into the classification dialog.

#include "addin/marking/marking_json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkw::json {
class Value;
}

namespace mkw::addin {

class TRelForm;

// The members of a marking JSON text that selection reads, each taken as text.
struct TMarkingJsonRead {
    std::string xClass;                           // empty when absent
    std::optional<std::vector<std::string>> xRel; // absent, or not an array: nothing
    std::string app;                              // empty when absent
};

// Selects the classification of the code (ignoring case; the first one when the code is empty, none when no
// classification has it), checks the first entry of each release code (ignoring case) and, when the marking has
// a release array, takes its host over into the formatting record.
void setRelFormFromMarking(TRelForm& form, const TMarkingJsonRead& marking);

// The members of a marking JSON text, parsed leniently: text that is not a JSON object has no members, a damaged
// object or array throws json::ParseError.
TMarkingJsonRead readMarkingJson(std::string_view text);
// The same members of a value already parsed.
TMarkingJsonRead readMarkingJsonValue(const json::Value& value);

// Selects the marking of the text in the form (above); json::ParseError for a damaged text, before any change.
void setRelFormFromXJSONStr(TRelForm& form, std::string_view text);
void selectMarkingFromXJSON(TRelForm& form, std::string_view text);

// The "x-class" member of the text, empty when absent; json::ParseError for a damaged text.
std::string xClassFromXJSONStr(std::string_view text);

// The text with its "app" member set for the host, in the compact serialisation; only an object gains or changes
// "app". json::ParseError for a damaged text.
std::string setAppInXJSONStr(std::string_view text, TApp app);

// Selects the marking of the text and composes it. On success the composed plain text and the given marking text
// become the current marking; nothing changes when composition fails.
std::string buildMarkingFromXJSON(TRelForm& form, const std::string& text, std::string& currentMarkingText,
                                  std::string& currentMarkingXJSON);

} // namespace mkw::addin
