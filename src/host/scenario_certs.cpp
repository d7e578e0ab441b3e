/*
 * Scenario verbs on the attachments of the mail open in Outlook. attach reads a file named in the
 * scenario and adds it, detach deletes the first attachment with that file name, and attachments
 * lists them in the transcript. Each verb gets the open item through activeItem.
 */
#include "host/scenario_certs.hpp"

#include "sim/file_registry.hpp"
#include "sim/outlook_app.hpp"

#include <filesystem>

namespace mkw::host {

namespace {

void attach(ScenarioContext& context, const ScenarioCommand& command)
{
    if (command.words.size() < 2 || command.words.size() > 3) throw ScenarioCommandError("attach FILE [NAME]");
    const std::filesystem::path file = context.file(command.words[1]);
    std::string bytes = sim::readFileBytes(file);
    auto item = activeItem(context.outlook("attach"), "no mail is open");
    // The optional third word renames the attachment; otherwise it keeps the file's own name.
    const std::string name = command.words.size() > 2 ? command.words[2] : file.filename().string();
    item->attachments->attach(name, std::move(bytes));
    context.transcript.add("attached", {{"name", name}});
}

void detach(ScenarioContext& context, const ScenarioCommand& command)
{
    if (command.words.size() != 2) throw ScenarioCommandError("detach NAME");
    auto attachments = activeItem(context.outlook("detach"), "no mail is open")->Attachments();
    // Attachments are indexed from 1 to Count, inclusive.
    for (int i = 1; i <= attachments->Count(); ++i) {
        auto attachment = attachments->Item(i);
        // Only the first match is deleted before returning, so two attachments with one name need
        // two detach commands.
        if (attachment->FileName() != command.words[1]) continue;
        attachment->Delete();
        context.transcript.add("detached", {{"name", command.words[1]}});
        return;
    }
    throw ScenarioCommandError("no attachment " + command.words[1]);
}

void attachments(ScenarioContext& context, const ScenarioCommand& command)
{
    noMoreWords(command, 1);
    auto attachments = activeItem(context.outlook("attachments"), "no mail is open")->Attachments();
    // The count entry comes first, then one entry per attachment with its 1-based index.
    context.transcript.add("attachments", {{"count", std::to_string(attachments->Count())}});
    for (int i = 1; i <= attachments->Count(); ++i) {
        auto attachment = attachments->Item(i);
        context.transcript.add(
            "attachment",
            {{"index", std::to_string(i)}, {"file", attachment->FileName()}, {"display", attachment->DisplayName()}});
    }
}

constexpr ScenarioVerb kVerbs[] = {
    {"attach", attach},
    {"attachments", attachments},
    {"detach", detach},
};

} // namespace

ScenarioVerbs certsScenarioVerbs()
{
    return kVerbs;
}

} // namespace mkw::host
