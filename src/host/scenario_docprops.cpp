#include "host/scenario_docprops.hpp"

#include <stdexcept>

namespace mkw::host {

namespace {

std::shared_ptr<platform::DocumentProperties> activeBuiltInProperties(OfficeHost& host)
{
    if (auto* word = host.word()) {
        if (auto document = word->ActiveDocument()) return document->BuiltInDocumentProperties();
        throw std::runtime_error("no document is open");
    }
    if (auto* excel = host.excel()) {
        if (auto workbook = excel->ActiveWorkbook()) return workbook->BuiltInDocumentProperties();
        throw std::runtime_error("no workbook is open");
    }
    throw std::runtime_error("property needs word or excel");
}

} // namespace

bool propertyCommand(sim::Machine& machine, OfficeHost& host, const ScenarioCommand& command)
{
    const auto& words = command.words;
    if (words.size() != 4 || (words[1] != "set" && words[1] != "expect"))
        throw std::runtime_error("property set|expect NAME VALUE");
    const std::string& name = words[2];
    const std::string& value = words[3];
    auto property = activeBuiltInProperties(host)->Item(name);
    auto& transcript = machine.transcript();
    const std::string line = std::to_string(command.line);
    if (words[1] == "set") {
        property->SetValue(value);
        transcript.add("property", {{"name", property->Name()}, {"value", value}});
        return true;
    }
    const std::string actual = property->Value();
    if (actual == value) {
        transcript.add("expect-held", {{"line", line}});
        return true;
    }
    transcript.add("expect-failed", {{"line", line}, {"wanted", value}, {"actual", actual}});
    return false;
}

} // namespace mkw::host
