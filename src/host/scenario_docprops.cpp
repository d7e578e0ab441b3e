/*
 * Implements the property command, which sets or checks one built-in document property through the
 * property collection of the word processor's active document or the spreadsheet's active
 * workbook. The running host decides which collection is used, and the command's second word
 * chooses between writing and comparing.
 */
#include "host/scenario_docprops.hpp"

namespace mkw::host {

namespace {

std::shared_ptr<platform::DocumentProperties> activeBuiltInProperties(OfficeHost& host)
{
    // The word host is tried first; a running host that is neither word nor excel gives "property
    // needs word or excel".
    if (auto* word = host.word()) {
        if (auto document = word->ActiveDocument()) return document->BuiltInDocumentProperties();
        throw ScenarioCommandError("no document is open");
    }
    if (auto* excel = host.excel()) {
        if (auto workbook = excel->ActiveWorkbook()) return workbook->BuiltInDocumentProperties();
        throw ScenarioCommandError("no workbook is open");
    }
    throw ScenarioCommandError("property needs word or excel");
}

void property(ScenarioContext& context, const ScenarioCommand& command)
{
    const auto& words = command.words;
    if (words.size() != 4 || (words[1] != "set" && words[1] != "expect"))
        throw ScenarioCommandError("property set|expect NAME VALUE");
    const std::string& name = words[2];
    const std::string& value = words[3];
    auto property = activeBuiltInProperties(context.runningHost())->Item(name);
    if (words[1] == "set") {
        property->SetValue(value);
        // The transcript shows the name as the collection's item reports it, not as typed in the
        // command.
        context.transcript.add("property", {{"name", property->Name()}, {"value", value}});
        return;
    }
    const std::string actual = property->Value();
    // The comparison is exact text, so "property expect Title a" fails against a stored "A".
    context.expectation(command, actual == value, value, actual);
}

constexpr ScenarioVerb kVerbs[] = {
    {"property", property},
};

} // namespace

ScenarioVerbs docPropsScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
